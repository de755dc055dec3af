#include "memoimage.h"

#include "sondeinterne.h"
#include "cameratypes.h"
#include "simplexml.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

void tPlanImage::Libere()
{
    delete[] donnees;
    donnees = nullptr;
    largeur = hauteur = 0;
    octetsParPixel = 1;
}

void tPlanImage::Dimensionne(int w, int h, int b)
{
    const size_t voulu = size_t(std::max(0, w)) * size_t(std::max(0, h)) * size_t(std::max(0, b));
    if (donnees && voulu == Taille())
        return;
    Libere();
    if (voulu == 0)
        return;
    donnees = new unsigned char[voulu];
    largeur = w;
    hauteur = h;
    octetsParPixel = b;
}

namespace {

// Grey pixel (x, y) of a plane, 0 outside its pixels.
int Gris(const tPlanImage& plan, int x, int y)
{
    if (!plan.donnees || x < 0 || y < 0 || x >= plan.largeur || y >= plan.hauteur)
        return 0;
    return plan.donnees[(size_t(y) * size_t(plan.largeur) + size_t(x)) * size_t(plan.octetsParPixel)];
}

double Valeur(CSimpleXml* parent, const char* nom, int& depuis, bool& trouve)
{
    int i = depuis;
    CSimpleXml* e = parent ? parent->ChercheEntree(nom, i) : nullptr;
    trouve = e != nullptr;
    if (!e)
        return 0;
    depuis = i;
    return std::strtod(e->GetValeur(), nullptr);
}

// A coordinate of the overlays in pixels; far values (or a zero scale) are held where the drawing
// stays bounded and outside the picture.
int Coordonnee(double v)
{
    if (std::isnan(v))
        return -1000000;
    return int(std::max(-1e6, std::min(1e6, v)));
}

const tPixelRGB24 kCouleursClasses[] = {{0, 0, 255}, {255, 0, 0}, {0, 127, 255}, {255, 0, 92}};

tPixelRGB24 CouleurClasse(unsigned char classe)
{
    switch (classe) {
    case 1: return kCouleursClasses[0];
    case 2: return kCouleursClasses[1];
    case 4: return kCouleursClasses[2];
    case 8: return kCouleursClasses[3];
    default: return tPixelRGB24{0, 0, 0};
    }
}

} // namespace

CMemoImage::CMemoImage() = default;

CMemoImage::~CMemoImage() = default;

void CMemoImage::Init()
{
    m_Zones.clear();
    m_Scratches.clear();
    m_Status = ePfInconnu;
    m_nCodeIdentificationCamera = 0;
    m_nCodeTypeCamera = 0;
    m_GeometrieHauteMag.Reinitialise();
    m_GeometrieBasseMag.Reinitialise();
    m_bDernierModeLarge = false;
    m_bSauvegardable = false;
    for (CChaine* texte : {&m_chInfosCamera, &m_chDateCapture, &m_chNomFichier, &m_chCheminFichier, &m_chCommentaire,
                           &m_chResultatPassFail, &m_chInfosUtilisateur})
        *texte = "";
    for (tPlanImage* plan : {&m_AffichagePetit, &m_AffichageGrand, &m_OverlayPetit, &m_OverlayGrand, &m_FeatureMap,
                             &m_ImageHauteMag, &m_ImageBasseMag, &m_MasqueHauteMag, &m_MasqueBasseMag,
                             &m_DonneesPassFail[0], &m_DonneesPassFail[1], &m_DonneesPassFail[2]})
        plan->Libere();
}

void CMemoImage::SetNomFichier(const char* pszChemin)
{
    m_chCheminFichier.CopieExacte(CChaine());
    m_chCheminFichier += pszChemin;
    const int barre = m_chCheminFichier.ReverseFind('/');
    m_chNomFichier.CopieExacte(barre < 0 ? m_chCheminFichier : m_chCheminFichier.Mid(barre + 1));
}

void CMemoImage::SetImageAffichage(int w1, int h1, const unsigned char* pImage1, int w2, int h2,
                                   const unsigned char* pImage2)
{
    m_OverlayPetit.Dimensionne(w1, h1, 3);
    m_OverlayGrand.Dimensionne(w2, h2, 3);
    m_AffichagePetit.Dimensionne(w1, h1, 3);
    m_AffichageGrand.Dimensionne(w2, h2, 3);
    for (tPlanImage* plan : {&m_OverlayPetit, &m_OverlayGrand})
        if (plan->donnees)
            std::memset(plan->donnees, 0, plan->Taille());
    if (m_AffichagePetit.donnees) {
        if (pImage1)
            std::memcpy(m_AffichagePetit.donnees, pImage1, m_AffichagePetit.Taille());
        else
            std::memset(m_AffichagePetit.donnees, 0, m_AffichagePetit.Taille());
    }
    if (m_AffichageGrand.donnees) {
        if (pImage2)
            std::memcpy(m_AffichageGrand.donnees, pImage2, m_AffichageGrand.Taille());
        else
            std::memset(m_AffichageGrand.donnees, 0, m_AffichageGrand.Taille());
    }
}

void CMemoImage::SetStatusPassFail(teStatusPassFail status)
{
    m_Status = status;
    if (status != ePfPasse && status != ePfEchec)
        m_chResultatPassFail = "";
    CalculeAffichage(m_bDernierModeLarge, true);
}

void CMemoImage::ExtraitResultatsPassFail()
{
    m_Zones.clear();
    m_Scratches.clear();
    m_GeometrieHauteMag.Reinitialise();
    m_GeometrieBasseMag.Reinitialise();
    m_Status = ePfInconnu;

    CSimpleXml racine;
    racine.InsertXml(m_chResultatPassFail);
    if (m_nCodeTypeCamera == 0) {
        CSimpleXml* mesure = racine.ChercheEntree("Measurement_Info");
        if (!mesure)
            if (CSimpleXml* document = racine.ChercheEntree("PassFail_Result"))
                mesure = document->ChercheEntree("Measurement_Info");
        if (CSimpleXml* type = mesure ? mesure->ChercheEntree("Camera_Type") : nullptr)
            m_nCodeTypeCamera = CameraNomCommercialToType(m_nCodeIdentificationCamera, type->GetValeur());
    }
    CSimpleXml* resume = racine.ChercheEntree("InspectionSummary");
    if (!resume)
        resume = &racine;
    CSimpleXml* detail = resume->ChercheEntree("DetailedInspectionResult");
    if (!detail)
        return;
    CSimpleXml* passe = detail->ChercheEntree("Passes");
    if (!passe)
        return;
    m_Status = std::strcmp(passe->GetValeur(), "false") == 0 ? ePfEchec : ePfPasse;

    if (CSimpleXml* zones = detail->ChercheEntree("InspectionZones")) {
        for (int i = 0; i < zones->GetNbEntrees(); ++i) {
            CSimpleXml* zone = zones->GetEntree(i);
            if (std::strcmp(zone->GetNom(), "InspectionZone") != 0)
                continue;
            int depuis = 0;
            CSimpleXml* p = zone->ChercheEntree("Passes", depuis);
            tPfZone z{!p || std::strcmp(p->GetValeur(), "false") != 0, 0};
            if (!p)
                depuis = 0;
            bool trouve;
            z.diametreExterieur = Valeur(zone, "OuterDiameterUM", depuis, trouve);
            CSimpleXml* inspectee = zone->ChercheEntree("Inspected");
            z.inspectee = !inspectee || std::strcmp(inspectee->GetValeur(), "false") != 0;
            m_Zones.push_back(z);
        }
    }

    for (int i = 0; i < resume->GetNbEntrees(); ++i) {
        CSimpleXml* brut = resume->GetEntree(i);
        if (std::strcmp(brut->GetNom(), "RawInspectionResult") != 0)
            continue;
        const char* attributs = brut->GetAttributs();
        if (!std::strstr(attributs, "Version=\"0.0\"") && !std::strstr(attributs, "Version=\"1.1\"")
            && !std::strstr(attributs, "Version=\"2.0\""))
            continue;
        tGeometrie* cible = nullptr;
        const bool haute = std::strstr(attributs, "Magnification=\"High\"") != nullptr;
        if (haute)
            cible = &m_GeometrieHauteMag;
        if (std::strstr(attributs, "Magnification=\"Low\""))
            cible = &m_GeometrieBasseMag;
        if (!cible)
            continue;
        int depuis = 0;
        bool trouve = false;
        const double xGlass = Valeur(brut, "XGlassPix", depuis, trouve);
        if (!trouve)
            continue;
        cible->centreX = int(xGlass + 0.5);
        const double yGlass = Valeur(brut, "YGlassPix", depuis, trouve);
        if (trouve)
            cible->centreY = int(yGlass + 0.5);
        struct {
            const char* nom;
            double* champ;
        } const champs[] = {{"UMPerPixel", &cible->umParPixel},
                            {"HoleDiameterUM", &cible->diametreTrou},
                            {"CoreDiameterUM", &cible->diametreCoeur},
                            {"CladdingDiameterUM", &cible->diametreGaine}};
        for (const auto& champ : champs) {
            int d = 0;
            const double v = Valeur(brut, champ.nom, d, trouve);
            if (trouve)
                *champ.champ = v;
        }
        TRACE(29) << "MemoImage::ExtraitResultatsPassFail ():" << (cible == &m_GeometrieHauteMag ? "(HighMagn)" : "( LowMagn)")
                  << "Offset X:" << cible->centreX << "ZehntelPixel." << "Offset Y:" << cible->centreY
                  << "ZehntelPixel." << "Res.:" << cible->umParPixel << "uMeter/Pixel.";

        CSimpleXml* scratches = brut->ChercheEntree("Scratches");
        for (int j = 0; scratches && j < scratches->GetNbEntrees(); ++j) {
            CSimpleXml* s = scratches->GetEntree(j);
            if (std::strcmp(s->GetNom(), "Scratch") != 0)
                continue;
            int d = 0;
            tPfScratch scratch{false, 0, 0, 0, 0, 0};
            scratch.X1 = Valeur(s, "X1UM", d, trouve);
            if (!trouve)
                continue;
            int champsTrouves = 1;
            for (auto champ : {std::make_pair("Y1UM", &scratch.Y1), std::make_pair("X2UM", &scratch.X2),
                               std::make_pair("Y2UM", &scratch.Y2), std::make_pair("WidthUM", &scratch.largeur)}) {
                int k = 0;
                const double v = Valeur(s, champ.first, k, trouve);
                if (trouve) {
                    *champ.second = v;
                    ++champsTrouves;
                }
            }
            CSimpleXml* passeScratch = s->ChercheEntree("Passes");
            if (passeScratch) {
                ++champsTrouves;
                scratch.passe = strcasecmp(passeScratch->GetValeur(), "false") != 0;
            }
            if (!passeScratch || champsTrouves < 6) {
                std::printf("Scratch : Certains champs sont manquants : %d\r\n", champsTrouves);
                continue;
            }
            m_Scratches.push_back(scratch);
        }
    }

    tGeometrie& haute = m_GeometrieHauteMag;
    tGeometrie& basse = m_GeometrieBasseMag;
    if (haute.diametreCoeur == 0) {
        haute.diametreTrou = basse.diametreTrou;
        haute.diametreCoeur = basse.diametreCoeur;
        haute.diametreGaine = basse.diametreGaine;
        if (haute.umParPixel == 0)
            haute.umParPixel = basse.umParPixel / 2;
        if (haute.centreX == 0 && haute.centreY == 0) {
            haute.centreX = m_ImageHauteMag.largeur / 2;
            haute.centreY = m_ImageHauteMag.hauteur / 2;
        }
    } else if (basse.diametreCoeur == 0) {
        basse.diametreTrou = haute.diametreTrou;
        basse.diametreCoeur = haute.diametreCoeur;
        basse.diametreGaine = haute.diametreGaine;
        if (basse.umParPixel == 0)
            basse.umParPixel = haute.umParPixel * 2;
        if (basse.centreX == 0 && basse.centreY == 0) {
            basse.centreX = m_ImageBasseMag.largeur / 2;
            basse.centreY = m_ImageBasseMag.hauteur / 2;
        }
    }
}

void CMemoImage::CalculeAffichage(bool bModeLarge, bool bForce)
{
    if (!bForce && m_bDernierModeLarge == bModeLarge && m_AffichagePetit.ADesDonnees() && m_AffichageGrand.ADesDonnees())
        return;
    m_bDernierModeLarge = bModeLarge;
    const bool basse = bModeLarge && m_ImageBasseMag.ADesDonnees();
    const tPlanImage& source = basse ? m_ImageBasseMag : m_ImageHauteMag;
    const tPlanImage& masque = basse ? m_MasqueBasseMag : m_MasqueHauteMag;
    const tGeometrie& geometrie = basse ? m_GeometrieBasseMag : m_GeometrieHauteMag;
    if (!source.ADesDonnees())
        return;

    // Pixels beyond the source's own (a snapshot smaller than the size it is taken as) read as 0.
    std::vector<unsigned char> petit(320 * 240), grand(640 * 480);
    if (source.largeur == 640) {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                grand[size_t(y) * 640 + x] = static_cast<unsigned char>(Gris(source, x, y));
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                petit[size_t(y) * 320 + x] = static_cast<unsigned char>(
                    (grand[size_t(2 * y) * 640 + 2 * x] + grand[size_t(2 * y) * 640 + 2 * x + 1]
                     + grand[size_t(2 * y + 1) * 640 + 2 * x] + grand[size_t(2 * y + 1) * 640 + 2 * x + 1]) >> 2);
    } else {
        std::printf("%s, ERREUR ERREUR ERREUR : Snapshot != 640 x 480\r\n", "CalculeAffichage");
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                petit[size_t(y) * 320 + x] = static_cast<unsigned char>(Gris(source, x, y));
        auto s = [&](int x, int y) { return int(petit[size_t(std::min(y, 239)) * 320 + std::min(x, 319)]); };
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                const int x1 = x + 1 < 320 ? x + 1 : x;
                unsigned char* haut = &grand[size_t(2 * y) * 640 + 2 * x];
                unsigned char* bas = &grand[size_t(2 * y + 1) * 640 + 2 * x];
                haut[0] = static_cast<unsigned char>(s(x, y));
                haut[1] = static_cast<unsigned char>((s(x, y) + s(x1, y)) / 2);
                if (y < 239) {
                    bas[0] = static_cast<unsigned char>((s(x, y) + s(x, y + 1)) / 2);
                    bas[1] = static_cast<unsigned char>((s(x, y) + s(x1, y) + s(x, y + 1) + s(x1, y + 1)) / 4);
                } else {
                    bas[0] = haut[0];
                    bas[1] = haut[1];
                }
            }
        }
    }
    std::vector<tPixelRGB24> couleurPetit(320 * 240), couleurGrand(640 * 480);
    ExpandeImageNB8VersRGB24(petit.data(), 320, 240, couleurPetit.data());
    ExpandeImageNB8VersRGB24(grand.data(), 640, 480, couleurGrand.data());
    SetImageAffichage(320, 240, reinterpret_cast<const unsigned char*>(couleurPetit.data()), 640, 480,
                      reinterpret_cast<const unsigned char*>(couleurGrand.data()));

    if ((m_Status == ePfPasse || m_Status == ePfEchec) && masque.ADesDonnees() && masque.largeur == 640)
        DessineOverlays(masque, geometrie, bModeLarge);
}

void CMemoImage::DessineOverlays(const tPlanImage& masque, const tGeometrie& g, bool bModeLarge)
{
    tPixelRGB24* grand = reinterpret_cast<tPixelRGB24*>(m_OverlayGrand.donnees);
    tPixelRGB24* petit = reinterpret_cast<tPixelRGB24*>(m_OverlayPetit.donnees);
    if (!grand || !petit)
        return;
    // Each overlay pixel keeps the highest class bit (1, 2, 4 or 8) of its mask pixel, or of its
    // 2 x 2 block in the small overlay: one pass over the mask.
    static const unsigned char kPlusHautBit[16] = {0, 1, 2, 2, 4, 4, 4, 4, 8, 8, 8, 8, 8, 8, 8, 8};
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const unsigned char bit = kPlusHautBit[Gris(masque, x, y) & 0x0F];
            if (!bit)
                continue;
            unsigned char& g1 = grand[size_t(y) * 640 + x].bleu;
            g1 = std::max(g1, bit);
            unsigned char& p1 = petit[size_t(y / 2) * 320 + x / 2].bleu;
            p1 = std::max(p1, bit);
        }
    }
    for (size_t i = 0; i < size_t(640) * 480; ++i)
        grand[i] = CouleurClasse(grand[i].bleu);
    for (size_t i = 0; i < size_t(320) * 240; ++i)
        petit[i] = CouleurClasse(petit[i].bleu);

    const double u = g.umParPixel;
    for (const tPfScratch& s : m_Scratches) {
        const tPixelRGB24 couleur = s.passe ? tPixelRGB24{0, 255, 0} : tPixelRGB24{255, 0, 0};
        const double x1 = g.centreX + s.X1 / u, y1 = g.centreY + s.Y1 / u;
        const double x2 = g.centreX + s.X2 / u, y2 = g.centreY + s.Y2 / u;
        TraceLigne(grand, Coordonnee(x1), Coordonnee(y1), Coordonnee(x2), Coordonnee(y2), 640, 480, couleur);
        TraceLigne(petit, Coordonnee(x1 * 0.5), Coordonnee(y1 * 0.5), Coordonnee(x2 * 0.5), Coordonnee(y2 * 0.5), 320,
                   240, couleur);
    }
    if (g.centreX == 0)
        return;
    auto rayon = [&](double diametre) { return Coordonnee((diametre / u) * 0.5 + 0.5); };
    auto cercle = [&](int r, tPixelRGB24 couleur) {
        if (r >= 0)
            TraceCercle(grand, r, g.centreX, g.centreY, 640, 480, couleur);
        if (r / 2 >= 0)
            TraceCercle(petit, r / 2, g.centreX / 2, g.centreY / 2, 320, 240, couleur);
    };
    for (int i = 0; i < m_Zones.size(); ++i) {
        if (i == 0 && CSondeOrbisk::TraceActive(29)) {
            const QString texte =
                QStringLiteral("Flag29: CMemoImage::CalculeAffichage (%1): ").arg(bModeLarge ? QStringLiteral(" LowMagn") : QStringLiteral("HighMagn"))
                + QStringLiteral("Drawing zone circles centering at x / y =")
                + QStringLiteral("%1 / %2 Pixel = %3 / %4 Percent (%5 um/Pxl)")
                      .arg(g.centreX, 3)
                      .arg(g.centreY, 3)
                      .arg(double(float(g.centreX * 100.0 / 640)), 7, 'g')
                      .arg(double(float(g.centreY * 100.0 / 480)), 7, 'g')
                      .arg(u, 5, 'g');
            qDebug() << texte;
        }
        cercle(rayon(m_Zones[i].diametreExterieur), i == 1 ? tPixelRGB24{0, 255, 255} : tPixelRGB24{0, 0, 127});
    }
    cercle(rayon(g.diametreCoeur), tPixelRGB24{255, 255, 0});
    cercle(rayon(g.diametreGaine), tPixelRGB24{255, 255, 0});
    cercle(rayon(g.diametreTrou), tPixelRGB24{0, 255, 0});
}
