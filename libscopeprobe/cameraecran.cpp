// The camera area of window and buffer modes: layout, frames, the blue screen, stills with their
// texts and verdicts, the live image with its focus bar, focus selection and the date formatter.
#include "camera.h"

#include "environnement.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <libintl.h>
#include <string>

const char* g_pszCouleurFond = "rgb:e5/e5/de";
const char* g_pszCouleurCadre = "rgb:e5/e5/de";
const char* g_pszCouleurCadreClair = "rgb:ff/ff/ff";

namespace {
const char* Traduit(const char* texte) { return dgettext("libMicroscope", texte); }
} // namespace

void CCamera::InitParamEcran()
{
    if (Screen_Height == 480) {
        m_nFondX0 = 3, m_nFondY0 = 4, m_nFondX1 = 680, m_nFondY1 = 421;
        m_VueLarge = {21, 7};
        m_TailleLarge = {640, 390};
        m_TailleCase = {320, 180};
        m_Cases[0] = {15, 8}, m_Cases[1] = {347, 8}, m_Cases[2] = {15, 216}, m_Cases[3] = {347, 216};
        m_nDecalageTexte = 0;
        g_pszCouleurFond = "white";
        g_pszCouleurCadre = "rgb:d0/d0/d0";
        g_pszCouleurCadreClair = "rgb:e7/e7/e7";
    } else {
        m_nFondX0 = 5, m_nFondY0 = 5, m_nFondX1 = 695, m_nFondY1 = 528;
        m_VueLarge = {30, 16};
        m_TailleLarge = {640, 480};
        m_TailleCase = {320, 240};
        m_Cases[0] = {21, 9}, m_Cases[1] = {357, 9}, m_Cases[2] = {21, 270}, m_Cases[3] = {357, 270};
        m_nDecalageTexte = 1;
        g_pszCouleurFond = "rgb:e5/e5/de";
        g_pszCouleurCadre = "rgb:e5/e5/de";
        g_pszCouleurCadreClair = "rgb:ff/ff/ff";
    }
}

tPoint CCamera::GetPosAcquisition() const { return m_bModePleinEcran ? m_VueLarge : m_Cases[0]; }

tTaille CCamera::GetTailleAcquisition() const { return m_bModePleinEcran ? m_TailleLarge : m_TailleCase; }

tPoint CCamera::GetOffsetVue(int n) const
{
    if (n == 0)
        return m_VueLarge;
    if (n >= 1 && n <= 4)
        return m_Cases[n - 1];
    return tPoint{0, 0};
}

tTaille CCamera::GetTailleVue(int n) const
{
    if (n < 0 || n > 4)
        return tTaille{0, 0};
    return GetTailleAcquisition();
}

tPosVue CCamera::GetPosVue(int n) const
{
    if (n < 0 || n > 4)
        return tPosVue{0, 0, 0, 0};
    const tPoint p = GetOffsetVue(n);
    const tTaille t = GetTailleVue(n);
    return tPosVue{p.x, p.y, t.largeur, t.hauteur};
}

void CCamera::EffaceEcran()
{
    m_Display.XSetForeground(g_pszCouleurFond);
    m_Display.XFillRectangle(m_nFondX0, m_nFondY0, m_nFondX1 - m_nFondX0, m_nFondY1 - m_nFondY0);
}

void CCamera::DessineRectangle(int x, int y, int w, int h, const char* pszCouleur1, const char* pszCouleur2)
{
    if (m_Display.IsModeMemoire()) {
        // Lines exist only in X mode; in memory the edges are one-pixel rectangles.
        m_Display.XSetForeground(pszCouleur1);
        m_Display.XFillRectangle(x, y, w + 1, 1);
        m_Display.XFillRectangle(x, y, 1, h + 1);
        m_Display.XSetForeground(pszCouleur2);
        m_Display.XFillRectangle(x, y + h, w + 1, 1);
        m_Display.XFillRectangle(x + w, y, 1, h + 1);
        return;
    }
    m_Display.XSetForeground(pszCouleur1);
    m_Display.XDrawLine(x, y, x + w, y);
    m_Display.XDrawLine(x, y, x, y + h);
    m_Display.XSetForeground(pszCouleur2);
    m_Display.XDrawLine(x, y + h, x + w, y + h);
    m_Display.XDrawLine(x + w, y, x + w, y + h);
}

void CCamera::DessineCadre(int x, int y, bool bSurligne)
{
    const tTaille t = GetTailleAcquisition();
    const int w = t.largeur, h = t.hauteur;
    if (bSurligne) {
        DessineRectangle(x - 3, y - 3, w + 5, h + 5, "rgb:00/c0/00", "rgb:00/40/00");
        DessineRectangle(x - 2, y - 2, w + 3, h + 3, "rgb:00/ff/00", "rgb:00/80/00");
        DessineRectangle(x - 1, y - 1, w + 1, h + 1, "rgb:00/ff/00", "rgb:00/c0/00");
    } else {
        DessineRectangle(x - 3, y - 3, w + 5, h + 5, g_pszCouleurCadre, "rgb:e5/e5/de");
        DessineRectangle(x - 2, y - 2, w + 3, h + 3, g_pszCouleurCadreClair, "rgb:00/00/00");
        DessineRectangle(x - 1, y - 1, w + 1, h + 1, "rgb:ff/ff/ff", "rgb:80/80/80");
    }
}

void CCamera::DessineLesCadres()
{
    if (m_bModePleinEcran) {
        DessineCadre(m_VueLarge.x, m_VueLarge.y, false);
        return;
    }
    for (int i = 0; i < 4; ++i)
        DessineCadre(m_Cases[i].x, m_Cases[i].y, i == m_nNoImageAvecFocus);
}

void CCamera::TraceImage(bool bGrand, CMemoImage* pImage, tPoint position, tTaille taille)
{
    if (!pImage || m_pBufferDirect)
        return;
    const bool verdict = pImage->GetStatusPassFail() == ePfPasse || pImage->GetStatusPassFail() == ePfEchec;
    const tPlanImage& source = bGrand ? pImage->m_AffichageGrand : pImage->m_AffichagePetit;
    const tPlanImage& overlay = bGrand ? pImage->m_OverlayGrand : pImage->m_OverlayPetit;
    if (!source.ADesDonnees())
        return;
    size_t saut = 0;
    if (source.hauteur > taille.hauteur)
        saut = size_t(source.largeur) * size_t((source.hauteur - taille.hauteur) / 2);
    XImage* image = m_Display.XGetImage(position.x, position.y, taille.largeur, taille.hauteur);
    if (!image)
        return;
    const int hauteur = std::min(source.hauteur, taille.hauteur);
    const tPixelRGB24* pixels = reinterpret_cast<const tPixelRGB24*>(source.donnees) + saut;
    const bool autreCamera = pImage->m_nCodeTypeCamera != 0 && pImage->m_nCodeTypeCamera != unsigned(kCodeSonde);
    m_Display.TraceImageRGB24(image, pixels, source.largeur, hauteur, autreCamera, false);
    if (verdict && overlay.ADesDonnees() && m_bOverlayAffiche && overlay.largeur == source.largeur)
        m_Display.TraceImageRGB24(image, reinterpret_cast<const tPixelRGB24*>(overlay.donnees) + saut, overlay.largeur,
                                  hauteur, false, true);
    m_Display.XPutImage(image, 0, 0, position.x, position.y, taille.largeur, taille.hauteur);
    m_Display.DetruitImage(image);
}

void CCamera::IconeMicroSurEcran(const char* pszCouleur, const char* pszTexte)
{
    if (!m_Display.IsValide() || m_pBufferDirect || (m_bModePleinEcran && m_nNoImageAvecFocus != 0))
        return;
    const tPoint vue = GetPosAcquisition();
    const tTaille t = GetTailleAcquisition();
    Pixmap pixmap = m_Display.XCreatePixmap(t.largeur, t.hauteur);
    if (!pixmap)
        return;
    m_Display.XSetForeground(pszCouleur ? pszCouleur : g_pszCouleurFond);
    m_Display.XFillRectangle(pixmap, 0, 0, t.largeur, t.hauteur);
    if (m_IconePixmap) {
        Window racine;
        int ix, iy;
        unsigned iw = 0, ih = 0, bord, profondeur;
        m_Display.XGetGeometry(m_IconePixmap, &racine, &ix, &iy, &iw, &ih, &bord, &profondeur);
        int x = (t.largeur - int(iw)) / 2, y = (t.hauteur - int(ih)) / 2;
        if (pszTexte && *pszTexte)
            y -= 20 + int(ih) / 2;
        x = std::max(x, 5);
        y = std::max(y, 5);
        const int w = std::min(int(iw), t.largeur - 10), h = std::min(int(ih), t.hauteur - 10);
        if (m_IconeMasque) {
            m_Display.XSetClipMask(m_IconeMasque);
            m_Display.XSetClipOrigin(x, y);
        }
        m_Display.XCopyArea(m_IconePixmap, &pixmap, 0, 0, w, h, x, y);
        m_Display.XSetClipMask(0);
    }
    XRectangle rect{0, 0, 0, 0};
    if (pszTexte && *pszTexte && m_Display.Get_Font_Info(2, &rect, pszTexte) == 0) {
        m_Display.XSetForeground("rgb:80/80/C0");
        Drawable cible = pixmap;
        m_Display.Print_Text(t.largeur / 2 - rect.width / 2, t.hauteur / 2 + 20 - rect.y, pszTexte, &cible, 2, 0);
    }
    m_Display.XCopyArea(pixmap, nullptr, 0, 0, t.largeur, t.hauteur, vue.x, vue.y);
    m_Display.XFreePixmap(&pixmap);
    m_Display.FlushDisplay();
}

void CCamera::EnvoieImageSurEcran(XImage* pVue, int nLargeur, int nHauteur, const unsigned char* pPixels)
{
    if (m_pBufferDirect || !pVue || !pPixels)
        return;
    const int debut = std::max(0, (nHauteur - pVue->height) / 2);
    m_Display.TraceImageNB8(pVue, pPixels + size_t(debut) * size_t(nLargeur), nLargeur, nHauteur - debut,
                            m_nTypeCamera != 3);
    const tPoint vue = GetPosAcquisition();
    m_Display.XPutImage(pVue, 0, 0, vue.x, vue.y, pVue->width, pVue->height);
}

void CCamera::TraceQualiteFocus(XImage* pVue, int nFocus, int nWaterMark)
{
    if (m_pBufferDirect)
        return;
    const tPoint vue = GetPosAcquisition();
    m_Display.TraceQualiteFocus(pVue, vue.x - 12, vue.y, 7, GetTailleAcquisition().hauteur, nFocus, nWaterMark);
}

void CCamera::EnTete(tPoint vue, tTaille taille, bool bVueLarge)
{
    const CChaine camera = LocaleToUtf8(CChaine(Traduit("Camera")));
    const CChaine nom = GetNomCommercialCamera();
    std::string texte = std::string(camera.GetTexte()) + " [" + nom.GetTexte() + "]";
    XRectangle rect{0, 0, 0, 0};
    if (m_Display.Get_Font_Info(3, &rect, texte.c_str()) != 0)
        return;
    m_Display.XSetForeground("rgb:00/00/ff");
    const int bas = vue.y + taille.hauteur;
    m_Display.Print_Text(vue.x + taille.largeur / 2 - rect.width / 2, bas + 1 - rect.y + (bVueLarge ? m_nDecalageTexte : 0),
                         texte.c_str(), nullptr, 3, 0);
}

void CCamera::TraceTextesImage(int nCase)
{
    CMemoImage* image = m_pImages[nCase - 1];
    if (!image || !image->m_AffichagePetit.ADesDonnees())
        return;
    const tPoint c = m_Cases[nCase];
    const int droite = c.x + m_TailleCase.largeur, bas = c.y + m_TailleCase.hauteur;
    XRectangle rect{0, 0, 0, 0};
    const char* mesure = image->m_chDateCapture.IsEmpty() ? "1234564890aAbBwWiIjgp" : image->m_chDateCapture.GetTexte();
    if (m_Display.Get_Font_Info(3, &rect, mesure) == 0) {
        m_Display.XSetForeground("rgb:00/00/ff");
        const CChaine date = FormateDate(image->m_chDateCapture);
        XRectangle r{0, 0, 0, 0};
        m_Display.Get_Font_Info(3, &r, date);
        m_Display.Print_Text(droite - r.width, bas - rect.y + 1, date, nullptr, 3, 0);
        m_Display.Print_Text(c.x, bas - rect.y + 1, image->m_chNomFichier, nullptr, 3, 0);
        CChaine commentaire;
        commentaire.CopieExacte(image->m_chCommentaire);
        XRectangle rc{0, 0, 0, 0};
        while (!commentaire.IsEmpty() && m_Display.Get_Font_Info(3, &rc, commentaire) == 0
               && rc.width >= m_TailleCase.largeur - 9)
            commentaire = commentaire.Left(commentaire.GetLength() - 1).GetTexte();
        m_Display.Print_Text(c.x + 3, bas - rect.height - rect.y - 1, commentaire, nullptr, 3, 0);
    }
    const teStatusPassFail status = image->GetStatusPassFail();
    if (status < ePfErreur || status > ePfEchec)
        return;
    const char* mot = status == ePfPasse ? "Pass" : status == ePfEchec ? "Fail" : "Error";
    const std::string verdict = std::string(" ") + Traduit(mot) + " ";
    const CChaine texte = LocaleToUtf8(CChaine(verdict.c_str()));
    XRectangle rv{0, 0, 0, 0};
    if (m_Display.Get_Font_Info(2, &rv, texte) != 0)
        return;
    DessineRectangle(droite - rv.width - 7, c.y + m_nDecalageTexte + 1, rv.width + 1, rv.height + 1, "rgb:00/00/00",
                     "rgb:ff/ff/ff");
    m_Display.XSetBackground("rgb:e5/e5/e5");
    m_Display.XSetForeground(status == ePfPasse ? "rgb:00/d0/00" : "rgb:ff/00/00");
    m_Display.Print_Text(droite - rv.width - 6, c.y + m_nDecalageTexte + 2 - rv.y, texte, nullptr, 2, 0);
}

void CCamera::TraceImageFocusGrande()
{
    const int n = m_nNoImageAvecFocus;
    if (n < 1 || n > 3)
        return;
    CMemoImage* image = m_pImages[n - 1];
    TraceImage(true, image, m_VueLarge, m_TailleLarge);
    if (!image)
        return;
    const int droite = m_VueLarge.x + m_TailleLarge.largeur, bas = m_VueLarge.y + m_TailleLarge.hauteur;
    XRectangle rect{0, 0, 0, 0};
    const char* mesure = image->m_chDateCapture.IsEmpty() ? "1234564890aAbBwWiIjgp" : image->m_chDateCapture.GetTexte();
    if (m_Display.Get_Font_Info(3, &rect, mesure) == 0) {
        m_Display.XSetForeground("rgb:00/00/ff");
        const CChaine date = FormateDate(image->m_chDateCapture);
        XRectangle r{0, 0, 0, 0};
        m_Display.Get_Font_Info(3, &r, date);
        const int y = bas - rect.y + 1 + m_nDecalageTexte;
        m_Display.Print_Text(droite - r.width, y, date, nullptr, 3, 0);
        m_Display.Print_Text(m_VueLarge.x + 1, y, image->m_chNomFichier, nullptr, 3, 0);
        m_Display.Print_Text(m_VueLarge.x + 1, y - rect.height, image->m_chCommentaire, nullptr, 3, 0);
    }
    const teStatusPassFail status = image->GetStatusPassFail();
    if (status < ePfErreur || status > ePfEchec)
        return;
    const char* mot = status == ePfPasse ? "Pass" : status == ePfEchec ? "Fail" : "Error";
    const CChaine texte = LocaleToUtf8(CChaine((std::string(" ") + Traduit(mot) + " ").c_str()));
    XRectangle rv{0, 0, 0, 0};
    if (m_Display.Get_Font_Info(0, &rv, texte) != 0)
        return;
    int largeur = rv.width, hauteur = rv.height;
    XRectangle rz{0, 0, 0, 0};
    std::string ligneZone = Traduit("Zone %s");
    const size_t pos = ligneZone.find("%s");
    if (pos != std::string::npos)
        ligneZone.replace(pos, 2, " W");
    const bool zones = status != ePfErreur && image->m_Zones.size() > 0
                       && m_Display.Get_Font_Info(2, &rz, ligneZone.c_str()) == 0;
    if (zones) {
        hauteur += rz.height * image->m_Zones.size();
        largeur = std::max(largeur, int(rz.width));
    }
    const int y0 = m_VueLarge.y + m_nDecalageTexte + 1;
    DessineRectangle(droite - largeur - 7, y0, largeur + 1, hauteur + 1, "rgb:00/00/00", "rgb:ff/ff/ff");
    m_Display.XSetBackground("rgb:e5/e5/e5");
    if (zones) {
        for (int i = 0; i < image->m_Zones.size() && i < 26; ++i) {
            std::string ligne = ligneZone;
            if (!ligne.empty())
                ligne.back() = char('A' + i);
            // A zone the inspection did not look into is neither green nor red.
            const tPfZone& zone = image->m_Zones[i];
            m_Display.XSetForeground(!zone.inspectee ? "rgb:80/80/80" : zone.passe ? "rgb:00/d0/00" : "rgb:ff/00/00");
            m_Display.Print_Text(droite - largeur - 6, y0 + rv.height + i * rz.height + 1 - rz.y, ligne.c_str(), nullptr, 2, 0);
        }
    }
    m_Display.XSetForeground(status == ePfPasse ? "rgb:00/d0/00" : "rgb:ff/00/00");
    m_Display.Print_Text(droite - largeur - 6, y0 + 1 - rv.y, texte, nullptr, 0, 0);
}

void CCamera::RafraichitEcran()
{
    if (!DrawingPossible())
        return;
    EffaceEcran();
    DessineLesCadres();
    bool grille = false;
    if (!m_bStandalone) {
        if (!m_bModePleinEcran) {
            m_bGele = false;
            grille = true;
        } else if (m_bGele) {
            TraceImageFocusGrande();
        } else {
            EnTete(m_VueLarge, m_TailleLarge, true);
        }
    } else {
        if (m_pImages[0]) {
            m_bGele = true;
            if (m_nNoImageAvecFocus == 0)
                m_nNoImageAvecFocus = 1;
        }
        const CChaine texte = LocaleToUtf8(CChaine(Traduit("MICROSCOPE NOT SELECTED")));
        if (!m_bModePleinEcran) {
            IconeMicroSurEcran(nullptr, texte);
            grille = true;
        } else if (m_bGele) {
            TraceImageFocusGrande();
        } else {
            IconeMicroSurEcran(nullptr, texte);
            EnTete(m_VueLarge, m_TailleLarge, true);
        }
    }
    if (grille) {
        EnTete(m_Cases[0], m_TailleCase, false);
        for (int i = 1; i <= 3; ++i) {
            TraceImage(false, m_pImages[i - 1], m_Cases[i], m_TailleCase);
            TraceTextesImage(i);
        }
    }
    m_Display.FlushDisplay();
}

void CCamera::SetNoImageFocus(int n)
{
    if (n > 3 || n < 0)
        return;
    while (n >= 1 && !m_pImages[n - 1])
        --n;
    if (m_bStandalone && m_pImages[0]) {
        m_bGele = true;
        if (n == 0)
            n = 1;
    }
    if (n != m_nNoImageAvecFocus) {
        m_nNoImageAvecFocus = n;
        if (DrawingPossible())
            DessineLesCadres();
    }
}

void CCamera::TraiteClicSouris(int x, int y)
{
    if (m_bModePleinEcran)
        return;
    for (int i = 0; i < 4; ++i) {
        const tPoint c = m_Cases[i];
        if (x >= c.x && x < c.x + m_TailleCase.largeur && y >= c.y && y < c.y + m_TailleCase.hauteur)
            SetNoImageFocus(i);
    }
}

CChaine FormateDate(const CChaine& date)
{
    CChaine vide;
    if (date.IsEmpty())
        return vide;
    const char* texte = date.GetTexte();
    int nombres[6] = {0, 0, 0, 0, 0, 0};
    nombres[0] = std::atoi(texte);
    const char separateurs[5] = {'/', '/', ' ', ':', ':'};
    const char* p = texte;
    for (int i = 0; i < 5; ++i) {
        const char* s = std::strchr(p, separateurs[i]);
        if (!s || s == texte)
            break;
        nombres[i + 1] = std::atoi(s + 1);
        p = s + 1;
    }
    if (Get_Kel_Env_Date_Format() == 1)
        std::swap(nombres[0], nombres[1]);
    char resultat[64];
    std::snprintf(resultat, sizeof resultat, "%02d/%02d/%04d %02d:%02d:%02d", nombres[0], nombres[1], nombres[2], nombres[3],
                  nombres[4], nombres[5]);
    return LocaleToUtf8(CChaine(resultat));
}
