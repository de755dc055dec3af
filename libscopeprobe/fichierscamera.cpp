// Capture files of the probe library: the focused still saved as JPEG or PNG with its
// information in markers or chunks and in information rows, and the information read back.
#include "sondeinterne.h"

#include "fichierscamera.h"
#include "environnement.h"
#include "simplexml.h"

#include <algorithm>
#include <csetjmp>
#include <memory>
#include <vector>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace {

// A bit pixel: black for a set bit, white for a clear one.
inline void EcritBit(unsigned char* p, bool b) { p[0] = p[1] = p[2] = b ? 0 : 255; }
inline bool LitBit(const unsigned char* p) { return p[0] + p[1] + p[2] < 381; }

unsigned char* EcritCaractere(unsigned char* p, unsigned char c)
{
    for (int i = 0; i < 8; ++i, p += 3)
        EcritBit(p, (c >> i) & 1);
    return p;
}

unsigned char LitCaractere(const unsigned char* p)
{
    unsigned char c = 0;
    for (int i = 0; i < 8; ++i, p += 3)
        if (LitBit(p))
            c |= (1 << i);
    return c;
}

struct tErreurJpeg {
    jpeg_error_mgr gestion;
    std::jmp_buf retour;
};

// The JPEG library's error exit: its message is printed, then the operation fails.
void TraitementErreurJPEG(j_common_ptr info)
{
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<tErreurJpeg*>(info->err)->retour, 1);
}

void Libere(tPlanImage& plan)
{
    plan.Libere();
    plan.largeur = 0;
    plan.hauteur = 0;
    plan.octetsParPixel = 1;
}

} // namespace

unsigned short CFichiersCamera::Crc_16(const unsigned char* p, int n)
{
    if (n & 1) {
        std::printf("IMPAIR\r");
        std::fflush(stdout);
    }
    unsigned crc = 0;
    for (int i = 0; i < n; i += 2) {
        unsigned w = i == n - 1 ? p[i] : p[i] * 256u + p[i + 1];
        for (int k = 0; k < 16; ++k) {
            const unsigned b = crc & 1;
            crc = (crc >> 1) | (b ? 0x8000u : 0);
            const unsigned d = w & 1;
            w >>= 1;
            if (d)
                crc ^= 0x8000u;
            else if (crc & 0x8000u)
                crc ^= 0x0810u;
        }
    }
    return (unsigned short)crc;
}

void CFichiersCamera::CompresseBufferPassFail(const unsigned char* pOctets, int n, unsigned char*& pSortie, int& nUtilise)
{
    const size_t taille = size_t(n) + 36 + size_t(n) / 100;
    pSortie = new unsigned char[taille]();
    std::memcpy(pSortie, "CPfMn_1", 8);
    auto put32 = [&](int offset, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            pSortie[offset + i] = (unsigned char)(v >> (24 - 8 * i));
    };
    put32(12, uint32_t(n));
    uLongf c = taille - 20;
    if (compress2(pSortie + 20, &c, pOctets, uLong(n), 9) == Z_OK) {
        put32(8, uint32_t(c));
        put32(16, c ? Crc_16(pSortie + 20, int(c)) : 0);
        nUtilise = int(c) + 20;
    }
}

void CFichiersCamera::DecompresseBufferPassFail(const unsigned char* p, int nTaille, unsigned char*& pSortie, int& nLongueur)
{
    pSortie = nullptr;
    nLongueur = 0;
    if (!p || nTaille < 20 || std::memcmp(p, "CPfMn_1", 8) != 0)
        return;
    auto get32 = [&](int offset) {
        return (uint32_t(p[offset]) << 24) | (uint32_t(p[offset + 1]) << 16) | (uint32_t(p[offset + 2]) << 8) | p[offset + 3];
    };
    const uint32_t c = get32(8), n = get32(12), crc = get32(16);
    // The stored lengths are not believed beyond the buffer and a plane's size.
    if (c == 0 || c > uint32_t(nTaille - 20) || n > 64u * 1024 * 1024 || Crc_16(p + 20, int(c)) != crc)
        return;
    auto* sortie = new unsigned char[n ? n : 1];
    uLongf longueur = n;
    if (uncompress(sortie, &longueur, p + 20, c) != Z_OK || longueur != n) {
        delete[] sortie;
        return;
    }
    pSortie = sortie;
    nLongueur = int(n);
}

unsigned char* CFichiersCamera::SauvegardeChaineDansBitmapRGB24(unsigned char* p, const char* psz, size_t* pTaille)
{
    const size_t n = std::strlen(psz ? psz : "") + 1;
    if (!p) {
        if (pTaille)
            *pTaille = n * 24;
        return nullptr;
    }
    for (size_t i = 0; i < n; ++i)
        p = EcritCaractere(p, (unsigned char)(i + 1 < n ? psz[i] : 0));
    return p;
}

unsigned char* CFichiersCamera::SauvegardeNombreDansBitmapRGB24(unsigned char* p, uint32_t n, size_t* pTaille)
{
    if (!p) {
        if (pTaille)
            *pTaille = 96;
        return nullptr;
    }
    for (int i = 0; i < 4; ++i)
        p = EcritCaractere(p, (unsigned char)(n >> (24 - 8 * i)));
    return p;
}

unsigned char* CFichiersCamera::SauvegardeBufferDansBitmapRGB24(unsigned char* p, const unsigned char* pOctets, uint32_t n,
                                                                bool bBrut, size_t* pTaille)
{
    if (!p) {
        if (pTaille)
            *pTaille = 96 + size_t(n) * (bBrut ? 1 : 9);
        return nullptr;
    }
    p = SauvegardeNombreDansBitmapRGB24(p, n);
    for (uint32_t i = 0; i < n; ++i) {
        const unsigned char b = pOctets[i];
        if (bBrut) {
            *p++ = b;
        } else {
            const unsigned char niveaux[3] = {(unsigned char)((b & 7) * 36), (unsigned char)(((b >> 3) & 7) * 36),
                                              (unsigned char)((b >> 6) * 85)};
            for (unsigned char g : niveaux) {
                p[0] = p[1] = p[2] = g;
                p += 3;
            }
        }
    }
    return p;
}

const unsigned char* CFichiersCamera::RecupereChaineDansBitmapRGB24(const unsigned char* p, CChaine& texte, int nMax,
                                                                    const unsigned char* pFin)
{
    texte = "";
    std::string s;
    while (int(s.size()) < nMax && p + 24 <= pFin) {
        const unsigned char c = LitCaractere(p);
        p += 24;
        if (!c)
            break;
        s += char(c);
    }
    texte.CopieExacte(CChaine(s.c_str()));
    return p;
}

const unsigned char* CFichiersCamera::RecupereNombreDansBitmapRGB24(const unsigned char* p, uint32_t& n,
                                                                    const unsigned char* pFin)
{
    n = 0;
    if (p + 96 > pFin)
        return pFin;
    for (int i = 0; i < 4; ++i, p += 24)
        n = (n << 8) | LitCaractere(p);
    return p;
}

const unsigned char* CFichiersCamera::RecupereBufferDansBitmapRGB24(const unsigned char* p, unsigned char*& pOctets,
                                                                    uint32_t& n, const unsigned char* pFin, bool bGris)
{
    pOctets = nullptr;
    p = RecupereNombreDansBitmapRGB24(p, n, pFin);
    const size_t besoin = size_t(n) * (bGris ? 9 : 1);
    if (size_t(pFin - p) < besoin) {
        n = 0;
        return pFin;
    }
    pOctets = new unsigned char[n ? n : 1];
    for (uint32_t i = 0; i < n; ++i) {
        if (!bGris) {
            pOctets[i] = *p++;
            continue;
        }
        const int a1 = (p[0] + p[1] + p[2]) / 3, a2 = (p[3] + p[4] + p[5]) / 3, a3 = (p[6] + p[7] + p[8]) / 3;
        p += 9;
        pOctets[i] = (unsigned char)(std::min((a1 + 18) / 36, 7) | (std::min((a2 + 18) / 36, 7) << 3)
                                     | (std::min((a3 + 42) / 85, 3) << 6));
    }
    return p;
}

const unsigned char* CFichiersCamera::RechercheChaineDansBitmapRGB24(const unsigned char* p, const char* psz,
                                                                     const unsigned char* pFin)
{
    const size_t n = std::strlen(psz) + 1;
    size_t trouves = 0;
    const unsigned char* debut = nullptr;
    while (p < pFin - 24) {
        if (LitCaractere(p) == (unsigned char)(trouves + 1 < n ? psz[trouves] : 0)) {
            if (trouves == 0)
                debut = p;
            if (++trouves == n)
                return debut;
            p += 24;
        } else if (trouves) {
            p = debut + 3;
            trouves = 0;
            debut = nullptr;
        } else {
            p += 3;
        }
    }
    return debut;
}

namespace {
// Red, green, blue of a pixel read back from the display layer: 8-bit grey, 16-bit 5-6-5 widened
// by repeating the high bits, deeper pixels one byte per channel. An X server image of 32 bits is
// read in the server's own byte order.
void PixelRGB24(XImage* image, int x, int y, Display* pDisplay, unsigned char* p)
{
    unsigned long v;
    if (pDisplay && image->bits_per_pixel == 32) {
        const unsigned char* o = reinterpret_cast<const unsigned char*>(image->data) + size_t(y) * size_t(image->bytes_per_line) + size_t(x) * 4;
        v = ImageByteOrder(pDisplay) == LSBFirst ? (unsigned long)(o[2]) << 16 | (unsigned long)(o[1]) << 8 | o[0]
                                                 : (unsigned long)(o[1]) << 16 | (unsigned long)(o[2]) << 8 | o[3];
    } else {
        v = CGestionDisplay::GetPixel(image, x, y);
    }
    switch (image->bits_per_pixel) {
    case 8: p[0] = p[1] = p[2] = (unsigned char)v; break;
    case 16: {
        const unsigned r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        p[0] = (unsigned char)((r << 3) | (r >> 2));
        p[1] = (unsigned char)((g << 2) | (g >> 4));
        p[2] = (unsigned char)((b << 3) | (b >> 2));
        break;
    }
    default:
        p[0] = (unsigned char)(v >> 16);
        p[1] = (unsigned char)(v >> 8);
        p[2] = (unsigned char)v;
        break;
    }
}
} // namespace

tPoint CFichiersCamera::GenereBitmapInfosImage(CMemoImage* pImage, unsigned char* pDest, int W, int R, bool bAvecInfos,
                                               bool bBruts)
{
    tPoint resultat{0, 0};
    if (!pImage || W <= 0)
        return resultat;
    if (pDest)
        std::memset(pDest, 0, size_t(W) * R * 3);
    resultat = tPoint{W, 1};
    // The text rows are drawn white with black texts in an off-screen picture of the display layer
    // (the texts only appear with a font provider of the host), then copied as RGB24.
    CGestionDisplay& d = m_pCamera->GetDisplay();
    const int hauteurPixmap = R > 0 ? R : 100;
    Pixmap pixmap = pDest ? d.XCreatePixmap(W, hauteurPixmap) : 0;
    if (pixmap) {
        d.XSetForeground("rgb:ff/ff/ff");
        d.XFillRectangle(pixmap, 0, 0, W, hauteurPixmap);
        d.XSetForeground("rgb:00/00/00");
    }
    const CChaine& date = pImage->m_chDateCapture;
    const CChaine& nom = pImage->m_chNomFichier;
    const CChaine& commentaire = pImage->m_chCommentaire;
    XRectangle rDate{0, 0, 0, 0}, rNom{0, 0, 0, 0}, rCommentaire{0, 0, 0, 0};
    const bool bDate = d.Get_Font_Info(3, &rDate, date) == 0;
    const bool bNom = d.Get_Font_Info(3, &rNom, nom) == 0;
    const bool bCommentaire = d.Get_Font_Info(3, &rCommentaire, commentaire) == 0;
    if (pixmap) {
        if (bDate)
            d.Print_Text(W - rDate.width, -rDate.y, date, &pixmap, 3, 0);
        if (bNom)
            d.Print_Text(0, -rNom.y, nom, &pixmap, 3, 0);
    }
    const int h1 = std::max(bDate ? int(rDate.height) : 0, bNom ? int(rNom.height) : 0) + 1;
    if (pixmap && bCommentaire)
        d.Print_Text(0, h1 - rCommentaire.y, commentaire, &pixmap, 3, 0);
    int lignesTexte = bCommentaire ? h1 + int(rCommentaire.height) + 2 : h1 + 1;
    if (pDest) {
        lignesTexte = std::min(lignesTexte, R);
        XImage* image = pixmap ? d.XGetImage(pixmap, 0, 0, W, lignesTexte) : nullptr;
        if (image) {
            const int w = std::min(W, image->width), h = std::min(lignesTexte, image->height);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    PixelRGB24(image, x, y, d.GetDisplay(), pDest + (size_t(y) * size_t(W) + size_t(x)) * 3);
            d.DetruitImage(image);
        }
    }
    if (pixmap)
        d.XFreePixmap(&pixmap);
    size_t position = size_t(W) * size_t(lignesTexte) * 3;
    if (bAvecInfos) {
        const bool verdict = pImage->GetStatusPassFail() == ePfPasse || pImage->GetStatusPassFail() == ePfEchec;
        CChaine xml;
        xml.CopieExacte(pImage->m_chInfosCamera);
        xml += pImage->m_chInfosUtilisateur;
        size_t taille = 0, total = 0;
        auto compte = [&](size_t t) { total += t; };
        SauvegardeChaineDansBitmapRGB24(nullptr, kIdentInfos, &taille), compte(taille);
        SauvegardeNombreDansBitmapRGB24(nullptr, 2, &taille), compte(taille);
        SauvegardeChaineDansBitmapRGB24(nullptr, pImage->m_chDateCapture, &taille), compte(taille);
        SauvegardeChaineDansBitmapRGB24(nullptr, pImage->m_chCommentaire, &taille), compte(taille);
        SauvegardeChaineDansBitmapRGB24(nullptr, xml, &taille), compte(taille);
        SauvegardeNombreDansBitmapRGB24(nullptr, 0, &taille), compte(taille);
        SauvegardeChaineDansBitmapRGB24(nullptr, kIdentInfos, &taille), compte(taille);
        if (verdict) {
            SauvegardeChaineDansBitmapRGB24(nullptr, kIdentPassFail, &taille), compte(2 * taille);
            compte(2 * 96);
            for (const tPlanImage& b : pImage->m_DonneesPassFail) {
                SauvegardeBufferDansBitmapRGB24(nullptr, nullptr, uint32_t(b.ADesDonnees() ? b.largeur : 0), bBruts, &taille);
                compte(taille);
            }
        }
        if (pDest) {
            SauvegardeNombreDansBitmapRGB24(pDest, uint32_t(position));
            unsigned char* p = pDest + position;
            p = SauvegardeChaineDansBitmapRGB24(p, kIdentInfos);
            p = SauvegardeNombreDansBitmapRGB24(p, 2);
            p = SauvegardeChaineDansBitmapRGB24(p, pImage->m_chDateCapture);
            p = SauvegardeChaineDansBitmapRGB24(p, pImage->m_chCommentaire);
            p = SauvegardeChaineDansBitmapRGB24(p, xml);
            p = SauvegardeNombreDansBitmapRGB24(p, uint32_t(pImage->m_nCodeIdentificationCamera));
            p = SauvegardeChaineDansBitmapRGB24(p, kIdentInfos);
            if (verdict) {
                p = SauvegardeChaineDansBitmapRGB24(p, kIdentPassFail);
                p = SauvegardeNombreDansBitmapRGB24(p, 1);
                p = SauvegardeNombreDansBitmapRGB24(p, 3);
                for (const tPlanImage& b : pImage->m_DonneesPassFail)
                    p = SauvegardeBufferDansBitmapRGB24(p, b.donnees, uint32_t(b.ADesDonnees() ? b.largeur : 0), bBruts);
                p = SauvegardeChaineDansBitmapRGB24(p, kIdentPassFail);
            }
        }
        position += total;
    }
    resultat.y = int(position / (size_t(W) * 3)) + 1;
    return resultat;
}

CFichiersCamera::tInfosSauvegardees* CFichiersCamera::PrepareSauvegarde(bool bBruts)
{
    const int focus = m_pCamera->GetNoImageFocus();
    CMemoImage* image = focus >= 1 ? m_pCamera->GetTabMemoImageRGB24(focus - 1) : nullptr;
    if (!image)
        return nullptr;
    int w, h, nombre;
    for (tPlanImage& b : image->m_DonneesPassFail)
        Libere(b);
    const bool stills = image->m_ImageHauteMag.ADesDonnees();
    if (!stills) {
        if (!image->m_AffichageGrand.ADesDonnees() || image->m_AffichageGrand.octetsParPixel != 3)
            return nullptr;
        w = image->m_AffichageGrand.largeur;
        h = image->m_AffichageGrand.hauteur;
        nombre = 1;
    } else {
        nombre = image->m_ImageBasseMag.ADesDonnees() ? 2 : 1;
        w = image->m_ImageHauteMag.largeur;
        h = image->m_ImageHauteMag.hauteur;
        if (image->GetStatusPassFail() == ePfPasse || image->GetStatusPassFail() == ePfEchec) {
            CSimpleXml compact;
            compact.InsertXml(image->m_chResultatPassFail);
            const CChaine& texte = compact.GetChaineCompacte();
            struct {
                const unsigned char* p;
                int n;
            } sources[3] = {{image->m_MasqueHauteMag.donnees, int(image->m_MasqueHauteMag.Taille())},
                            {image->m_MasqueBasseMag.donnees, int(image->m_MasqueBasseMag.Taille())},
                            {reinterpret_cast<const unsigned char*>(texte.GetTexte()), texte.GetLength() + 1}};
            for (int i = 0; i < 3; ++i) {
                if (!sources[i].p)
                    continue;
                unsigned char* sortie = nullptr;
                int utilise = 0;
                CompresseBufferPassFail(sources[i].p, sources[i].n, sortie, utilise);
                if (utilise > 0) {
                    tPlanImage& b = image->m_DonneesPassFail[i];
                    b.Dimensionne(utilise, 1, 1);
                    std::memcpy(b.donnees, sortie, size_t(utilise));
                }
                delete[] sortie;
            }
        }
    }
    const int r = GenereBitmapInfosImage(image, nullptr, w, 0, true, bBruts).y;
    auto* infos = new tInfosSauvegardees{nullptr, w, h, nombre, r};
    const size_t image1 = size_t(w) * h * 3;
    infos->pPixels = new unsigned char[size_t(nombre * h + r) * w * 3]();
    if (!stills) {
        std::memcpy(infos->pPixels, image->m_AffichageGrand.donnees, image1);
    } else {
        ExpandeImageNB8VersRGB24(image->m_ImageHauteMag.donnees, w, h, reinterpret_cast<tPixelRGB24*>(infos->pPixels));
        if (nombre == 2)
            ExpandeImageNB8VersRGB24(image->m_ImageBasseMag.donnees, w, h,
                                     reinterpret_cast<tPixelRGB24*>(infos->pPixels + image1));
    }
    GenereBitmapInfosImage(image, infos->pPixels + image1 * nombre, w, r, true, bBruts);
    m_pCamera->RafraichitEcran();
    return infos;
}

bool CFichiersCamera::SauvegardeCaptureJPG(FILE* f, const tInfosSauvegardees* pInfos, CMemoImage* pImage)
{
    jpeg_compress_struct cinfo;
    tErreurJpeg erreur;
    cinfo.err = jpeg_std_error(&erreur.gestion);
    erreur.gestion.error_exit = TraitementErreurJPEG;
    if (setjmp(erreur.retour)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(pInfos->nLargeur);
    cinfo.image_height = JDIMENSION(pInfos->nNombre * pInfos->nHauteur + pInfos->nLignesInfos);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    auto marqueur = [&](int n, const void* p, size_t taille) {
        jpeg_write_marker(&cinfo, JPEG_APP0 + n, static_cast<const JOCTET*>(p), unsigned(taille));
    };
    CChaine xml;
    xml.CopieExacte(pImage->m_chInfosCamera);
    xml += pImage->m_chInfosUtilisateur;
    marqueur(1, kIdentInfos, std::strlen(kIdentInfos));
    marqueur(2, pImage->m_chDateCapture.GetTexte(), size_t(pImage->m_chDateCapture.GetLength()));
    marqueur(3, pImage->m_chCommentaire.GetTexte(), size_t(pImage->m_chCommentaire.GetLength()));
    // A marker holds at most 65533 bytes.
    marqueur(9, xml.GetTexte(), std::min<size_t>(size_t(xml.GetLength()), 65533));
    const uint32_t code = uint32_t(pImage->m_nCodeIdentificationCamera);
    const unsigned char vid[4] = {(unsigned char)code, (unsigned char)(code >> 8), (unsigned char)(code >> 16),
                                  (unsigned char)(code >> 24)};
    marqueur(10, vid, 4);
    if (pImage->GetStatusPassFail() == ePfPasse || pImage->GetStatusPassFail() == ePfEchec) {
        for (int i = 0; i < 3; ++i) {
            const tPlanImage& b = pImage->m_DonneesPassFail[i];
            if (!b.ADesDonnees() || b.largeur >= 65000)
                continue;
            std::vector<unsigned char> contenu(kIdentPassFail, kIdentPassFail + std::strlen(kIdentPassFail) + 1);
            contenu.insert(contenu.end(), b.donnees, b.donnees + b.largeur);
            marqueur(4 + i, contenu.data(), contenu.size());
        }
    }
    const int stride = pInfos->nLargeur * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW ligne = pInfos->pPixels + size_t(cinfo.next_scanline) * stride;
        jpeg_write_scanlines(&cinfo, &ligne, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

bool CFichiersCamera::SauvegardeCapturePNG(FILE* f, const tInfosSauvegardees* pInfos, CMemoImage* pImage)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const int hauteur = pInfos->nNombre * pInfos->nHauteur + pInfos->nLignesInfos;
    std::vector<png_bytep> lignes(static_cast<size_t>(hauteur));
    CChaine xml;
    xml.CopieExacte(pImage->m_chInfosCamera);
    xml += pImage->m_chInfosUtilisateur;
    std::vector<std::vector<unsigned char>> contenus;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(pInfos->nLargeur), png_uint_32(hauteur), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    auto texte = [](const char* p) {
        return std::vector<unsigned char>(p, p + std::strlen(p) + 1);
    };
    // Private ancillary chunk names (lower-case first and second letters, upper-case third): a
    // reader skips them. The identification code's chunk is unsafe to copy, so the library leaves
    // it out of the file.
    const char* noms[] = {"idEn", "daTe", "coMm", "inFo", "viDP", "pfNo", "pfLa", "pfRe"};
    contenus.push_back(texte(kIdentInfos));
    contenus.push_back(texte(pImage->m_chDateCapture));
    contenus.push_back(texte(pImage->m_chCommentaire));
    contenus.push_back(texte(xml));
    const uint32_t code = uint32_t(pImage->m_nCodeIdentificationCamera);
    contenus.push_back({(unsigned char)code, (unsigned char)(code >> 8), (unsigned char)(code >> 16), (unsigned char)(code >> 24)});
    if (pImage->GetStatusPassFail() == ePfPasse || pImage->GetStatusPassFail() == ePfEchec) {
        for (const tPlanImage& b : pImage->m_DonneesPassFail) {
            std::vector<unsigned char> c = texte(kIdentPassFail);
            if (b.ADesDonnees())
                c.insert(c.end(), b.donnees, b.donnees + b.largeur);
            contenus.push_back(c);
        }
    }
    std::vector<png_unknown_chunk> morceaux(contenus.size());
    for (size_t i = 0; i < contenus.size(); ++i) {
        std::memcpy(morceaux[i].name, noms[i], 5);
        morceaux[i].data = contenus[i].data();
        morceaux[i].size = contenus[i].size();
        morceaux[i].location = PNG_AFTER_IDAT;
    }
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_IF_SAFE, nullptr, 0);
    png_set_unknown_chunks(png, info, morceaux.data(), int(morceaux.size()));
    for (size_t i = 0; i < morceaux.size(); ++i)
        png_set_unknown_chunk_location(png, info, int(i), PNG_AFTER_IDAT);
    for (int y = 0; y < hauteur; ++y)
        lignes[size_t(y)] = pInfos->pPixels + size_t(y) * pInfos->nLargeur * 3;
    png_set_rows(png, info, lignes.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool CFichiersCamera::SauvegardeCapture(const char* pszChemin, int nFormat)
{
    if (!pszChemin)
        return false;
    if (nFormat < 0) {
        const size_t n = std::strlen(pszChemin);
        nFormat = n >= 4 && strcasecmp(pszChemin + n - 4, ".png") == 0 ? 0 : 1;
    }
    tInfosSauvegardees* infos = PrepareSauvegarde(nFormat == 0);
    if (!infos)
        return false;
    CMemoImage* image = m_pCamera->GetTabMemoImageRGB24(m_pCamera->GetNoImageFocus() - 1);
    bool resultat = false;
    const CChaine chemin = Utf8ToLocale(CChaine(pszChemin));
    if (FILE* f = std::fopen(chemin, "wb")) {
        image->SetNomFichier("");
        for (int i = 0; i < 3; ++i) {
            CMemoImage* autre = m_pCamera->GetTabMemoImageRGB24(i);
            if (autre && autre != image && std::strcmp(autre->m_chCheminFichier, pszChemin) == 0)
                autre->SetNomFichier("");
        }
        m_pCamera->RafraichitEcran();
        resultat = nFormat == 0 ? SauvegardeCapturePNG(f, infos, image) : SauvegardeCaptureJPG(f, infos, image);
        if (resultat)
            image->SetNomFichier(pszChemin);
        std::fclose(f);
    }
    delete[] infos->pPixels;
    delete infos;
    for (tPlanImage& b : image->m_DonneesPassFail)
        Libere(b);
    return resultat;
}

int CFichiersCamera::LitInfosFichier(const char* pszChemin, CChaine& date, CChaine& commentaire, CChaine& xml,
                                     unsigned long& nCode, tPoint& taille, int& nVersion)
{
    date = "";
    commentaire = "";
    xml = "";
    nCode = 0;
    taille = tPoint{0, 0};
    nVersion = 0;
    if (!pszChemin)
        return 0;
    const CChaine chemin = Utf8ToLocale(CChaine(pszChemin));
    struct stat st;
    if (::stat(chemin, &st) != 0)
        return 0;
    FILE* f = std::fopen(chemin, "rb");
    if (!f)
        return 0;
    const int r = LitInfosFichierJPG(f, date, commentaire, xml, nCode, taille, nVersion);
    std::fclose(f);
    return r;
}

int CFichiersCamera::LitInfosFichierJPG(FILE* f, CChaine& date, CChaine& commentaire, CChaine& xml, unsigned long& nCode,
                                        tPoint& taille, int& nVersion, std::vector<unsigned char>* pBuffers)
{
    if (pBuffers)
        for (int i = 0; i < 3; ++i)
            pBuffers[i].clear();
    date = "";
    commentaire = "";
    xml = "";
    nCode = 0;
    taille = tPoint{0, 0};
    nVersion = 0;
    const long position = std::ftell(f);
    jpeg_decompress_struct cinfo;
    tErreurJpeg erreur;
    cinfo.err = jpeg_std_error(&erreur.gestion);
    erreur.gestion.error_exit = TraitementErreurJPEG;
    if (setjmp(erreur.retour)) {
        jpeg_destroy_decompress(&cinfo);
        std::fseek(f, position, SEEK_SET);
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    const std::pair<int, unsigned> limites[] = {{1, 128}, {2, 128}, {3, 512}, {9, 16384}, {10, 16}, {4, 65535}, {5, 65535}, {6, 65535}};
    for (const auto& l : limites)
        jpeg_save_markers(&cinfo, JPEG_APP0 + l.first, l.second);
    jpeg_read_header(&cinfo, TRUE);
    taille = tPoint{int(cinfo.image_width), int(cinfo.image_height)};
    jpeg_saved_marker_ptr m = cinfo.marker_list;
    while (m && m->marker != JPEG_APP0 + 1)
        m = m->next;
    if (m && m->data_length >= 8 && std::memcmp(m->data, "A#zErt=Y", 8) == 0) {
        auto texte = [](jpeg_saved_marker_ptr mk) {
            std::string s(reinterpret_cast<const char*>(mk->data), mk->data_length);
            return CChaine(s.c_str());
        };
        for (m = cinfo.marker_list; m; m = m->next) {
            switch (m->marker - JPEG_APP0) {
            case 1:
                nVersion = m->data_length >= 10 && std::memcmp(m->data, kIdentInfos, 10) == 0 ? 2 : 1;
                break;
            case 2: date.CopieExacte(texte(m)); break;
            case 3: commentaire.CopieExacte(texte(m)); break;
            case 9: xml.CopieExacte(texte(m)); break;
            case 10:
                if (m->data_length >= 4)
                    nCode = uint32_t(m->data[0]) | (uint32_t(m->data[1]) << 8) | (uint32_t(m->data[2]) << 16)
                            | (uint32_t(m->data[3]) << 24);
                break;
            case 4:
            case 5:
            case 6:
                if (pBuffers && m->data_length >= 9 && std::memcmp(m->data, kIdentPassFail, 8) == 0)
                    pBuffers[m->marker - JPEG_APP0 - 4].assign(m->data + 9, m->data + m->data_length);
                break;
            default: break;
            }
        }
    }
    jpeg_destroy_decompress(&cinfo);
    std::fseek(f, position, SEEK_SET);
    return 1;
}

unsigned char* CFichiersCamera::LitImageRGB24JPG(FILE* f, tPoint& taille)
{
    taille = tPoint{0, 0};
    jpeg_decompress_struct cinfo;
    tErreurJpeg erreur;
    cinfo.err = jpeg_std_error(&erreur.gestion);
    erreur.gestion.error_exit = TraitementErreurJPEG;
    // Kept out of the registers that longjmp may restore.
    unsigned char* volatile pixels = nullptr;
    if (setjmp(erreur.retour)) {
        jpeg_destroy_decompress(&cinfo);
        delete[] pixels;
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    const long long n = (long long)cinfo.image_width * cinfo.image_height;
    if (cinfo.jpeg_color_space == JCS_GRAYSCALE || cinfo.num_components < 3 || n < 1 || n > kPixelsMaxJPG) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    cinfo.out_color_space = JCS_RGB;
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.quantize_colors = FALSE;
    jpeg_start_decompress(&cinfo);
    const int w = int(cinfo.output_width), h = int(cinfo.output_height);
    if (cinfo.output_components != 3 || (long long)w * h != n) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    pixels = new unsigned char[size_t(n) * 3]();
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW ligne = pixels + size_t(cinfo.output_scanline) * size_t(w) * 3;
        jpeg_read_scanlines(&cinfo, &ligne, 1);
    }
    // A file cut short or with damaged data only gets warnings from the library, which fills the
    // missing part with grey: such a picture is refused like one the library cannot read.
    const bool endommage = cinfo.err->num_warnings > 0;
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (endommage || erreur.gestion.num_warnings > 0) {
        delete[] pixels;
        return nullptr;
    }
    taille = tPoint{w, h};
    return pixels;
}

unsigned char* CFichiersCamera::DimensionneImageRGB24(const unsigned char* pPixels, tPoint source, tPoint cible)
{
    const int w = source.x, h = source.y, w2 = cible.x, h2 = cible.y;
    if (w2 < 1 || h2 < 1)
        return nullptr;
    auto* resultat = new unsigned char[size_t(w2) * size_t(h2) * 3]();
    if (!pPixels || w < 1 || h < 1)
        return resultat;
    if (w == w2) {
        std::memcpy(resultat, pPixels, size_t(std::min(h, h2)) * size_t(w) * 3);
    } else if (w2 < w) {
        // Box averaging: groups of source indices follow each other from 0; the group starting at
        // s belongs to target t = s x w2 / w and ends before (t + 1) x w / w2 + 1.
        auto groupes = [&](int nSource, auto&& traite) {
            for (int s = 0; s < nSource;) {
                const int t = int((long long)s * w2 / w);
                const int fin = std::max(s + 1, std::min(int((long long)(t + 1) * w / w2) + 1, nSource));
                traite(t, s, fin);
                s = fin;
            }
        };
        std::vector<unsigned char> lignes(size_t(h2) * size_t(w) * 3, 0);
        groupes(h, [&](int t, int debut, int fin) {
            if (t >= h2)
                return;
            for (size_t k = 0; k < size_t(w) * 3; ++k) {
                unsigned somme = 0;
                for (int y = debut; y < fin; ++y)
                    somme += pPixels[size_t(y) * size_t(w) * 3 + k];
                lignes[size_t(t) * size_t(w) * 3 + k] = (unsigned char)(somme / unsigned(fin - debut));
            }
        });
        for (int y = 0; y < h2; ++y) {
            const unsigned char* ligne = &lignes[size_t(y) * size_t(w) * 3];
            unsigned char* sortie = resultat + size_t(y) * size_t(w2) * 3;
            groupes(w, [&](int t, int debut, int fin) {
                if (t >= w2)
                    return;
                for (int c = 0; c < 3; ++c) {
                    unsigned somme = 0;
                    for (int x = debut; x < fin; ++x)
                        somme += ligne[size_t(x) * 3 + size_t(c)];
                    sortie[size_t(t) * 3 + size_t(c)] = (unsigned char)(somme / unsigned(fin - debut));
                }
            });
        }
    } else {
        for (int y = 0; y < h2; ++y) {
            const int sy = int((long long)y * w / w2);
            if (sy >= h)
                break;
            for (int x = 0; x < w2; ++x)
                std::memcpy(resultat + (size_t(y) * size_t(w2) + size_t(x)) * 3,
                            pPixels + (size_t(sy) * size_t(w) + size_t((long long)x * w / w2)) * 3, 3);
        }
    }
    return resultat;
}

void CFichiersCamera::ChargeFichierJPG(const char* pszChemin)
{
    if (!pszChemin)
        return;
    const CChaine chemin = Utf8ToLocale(CChaine(pszChemin));
    struct stat st;
    if (::stat(chemin, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    FILE* f = std::fopen(chemin, "rb");
    if (!f)
        return;
    CChaine date, commentaire, xml;
    unsigned long code = 0;
    tPoint taille{0, 0};
    int version = 0;
    std::vector<unsigned char> buffers[3];
    const int lu = LitInfosFichierJPG(f, date, commentaire, xml, code, taille, version, buffers);
    std::unique_ptr<unsigned char[]> pixels(lu ? LitImageRGB24JPG(f, taille) : nullptr);
    std::fclose(f);
    if (!pixels)
        return;
    const int W = taille.x, H = taille.y;
    const unsigned char* debut = pixels.get();
    const unsigned char* fin = debut + size_t(W) * size_t(H) * 3;
    const size_t tailleImage = size_t(W) * 480 * 3;
    // Where the search for the pass/fail part of the rows starts.
    const unsigned char* recherche = W == 640 && H > 480 ? debut + tailleImage : nullptr;
    if (version == 0 && W == 640 && H > 480) {
        CChaine ident;
        const unsigned char* p = RecupereChaineDansBitmapRGB24(debut + tailleImage, ident, 9, fin);
        if (std::strcmp(ident, "A#zErt=Y") == 0) {
            version = 1;
            p = RecupereChaineDansBitmapRGB24(p, date, 64, fin);
            RecupereChaineDansBitmapRGB24(p, commentaire, 256, fin);
        } else {
            const unsigned char* lignes = debut + tailleImage * (H > 960 ? 2 : 1);
            uint32_t decalage = 0;
            RecupereNombreDansBitmapRGB24(lignes, decalage, fin);
            if (decalage > 0 && decalage < 1500u * unsigned(W) && lignes < fin && decalage < size_t(fin - lignes)) {
                p = RecupereChaineDansBitmapRGB24(lignes + decalage, ident, 11, fin);
                if (std::strcmp(ident, kIdentInfos) == 0) {
                    uint32_t n = 0;
                    p = RecupereNombreDansBitmapRGB24(p, n, fin);
                    p = RecupereChaineDansBitmapRGB24(p, date, 64, fin);
                    p = RecupereChaineDansBitmapRGB24(p, commentaire, 256, fin);
                    p = RecupereChaineDansBitmapRGB24(p, xml, 512, fin);
                    p = RecupereNombreDansBitmapRGB24(p, n, fin);
                    code = n;
                    recherche = p;
                    version = 2;
                }
            }
        }
    } else if (version == 0 && W == 640 && H == 480) {
        version = 1;
    }
    // A picture too small for its stills is shown as it is, like one without information.
    const bool stills = version == 2 && W == 640 && H >= 480;
    if (stills && recherche && (buffers[0].empty() || buffers[1].empty() || buffers[2].empty())) {
        if (const unsigned char* p = RechercheChaineDansBitmapRGB24(recherche, kIdentPassFail, fin)) {
            CChaine ident;
            uint32_t versionPf = 0, nombre = 0;
            p = RecupereChaineDansBitmapRGB24(p, ident, 9, fin);
            p = RecupereNombreDansBitmapRGB24(p, versionPf, fin);
            p = RecupereNombreDansBitmapRGB24(p, nombre, fin);
            if (std::strcmp(ident, kIdentPassFail) == 0 && p < fin) {
                for (uint32_t i = 0; i < std::min(nombre, 3u) && p < fin; ++i) {
                    unsigned char* octets = nullptr;
                    uint32_t n = 0;
                    p = RecupereBufferDansBitmapRGB24(p, octets, n, fin, true);
                    if (octets)
                        buffers[i].assign(octets, octets + n);
                    delete[] octets;
                }
            }
        }
    }
    std::unique_ptr<unsigned char[]> petit, grand;
    if (!stills) {
        petit.reset(DimensionneImageRGB24(debut, taille, tPoint{320, 240}));
        grand.reset(DimensionneImageRGB24(debut, taille, tPoint{640, 480}));
    }
    // Every check is behind us: from here the still slot is replaced.
    CCamera& camera = *m_pCamera;
    std::lock_guard<std::mutex> affichage(camera.m_MutexAffichage);
    if (camera.m_bModePleinEcran)
        camera.m_bGele = true;
    int cible = camera.m_nNoImageAvecFocus - 1;
    if (cible < 0 || !camera.m_pImages[2]) {
        camera.RotationBuffersImages();
        cible = 0;
        camera.m_nNoImageAvecFocus = 1;
    }
    CMemoImage*& image = camera.m_pImages[cible];
    if (!image) {
        image = new CMemoImage;
    } else if (image->GetStatusPassFail() == ePfEnCours) {
        std::lock_guard<std::mutex> attente(camera.m_MutexPassFail);
    }
    image->Init();
    constexpr size_t kPlan = size_t(640) * 480;
    if (!stills) {
        image->SetImageAffichage(320, 240, petit.get(), 640, 480, grand.get());
    } else {
        const bool deux = H > 960;
        tPlanImage* planes[2][2] = {{&image->m_ImageHauteMag, &image->m_MasqueHauteMag},
                                    {&image->m_ImageBasseMag, &image->m_MasqueBasseMag}};
        for (int i = 0; i < (deux ? 2 : 1); ++i) {
            planes[i][0]->Dimensionne(640, 480, 1);
            ConvertirImageRGB24VersNB8(reinterpret_cast<const tPixelRGB24*>(debut + i * tailleImage), 640, 480,
                                       planes[i][0]->donnees);
            planes[i][1]->Dimensionne(640, 480, 1);
            std::memset(planes[i][1]->donnees, 0, kPlan);
        }
        for (int i = 0; i < 3; ++i) {
            if (buffers[i].empty())
                continue;
            unsigned char* octets = nullptr;
            int n = 0;
            DecompresseBufferPassFail(buffers[i].data(), int(buffers[i].size()), octets, n);
            if (!octets)
                continue;
            if (i < 2) {
                // A mask of another size than its still's is not believed.
                tPlanImage& masque = *planes[i][1];
                if (masque.ADesDonnees() && size_t(n) == kPlan)
                    std::memcpy(masque.donnees, octets, kPlan);
            } else {
                const std::string texte(reinterpret_cast<const char*>(octets), strnlen(reinterpret_cast<const char*>(octets), size_t(n)));
                CSimpleXml resultat;
                resultat.InsertXml(texte.c_str());
                image->m_chResultatPassFail.CopieExacte(resultat.GetChaineXml(0));
            }
            delete[] octets;
        }
    }
    image->SetNomFichier(pszChemin);
    image->m_bSauvegardable = version > 0;
    image->m_chDateCapture.CopieExacte(date);
    image->m_chCommentaire.CopieExacte(commentaire);
    const int separation = xml.Find("</Camera_Info>\n<UserInfo>");
    if (separation >= 0) {
        const int utilisateur = xml.Find("<UserInfo>", separation);
        image->m_chInfosCamera.CopieExacte(xml.Left(utilisateur));
        image->m_chInfosUtilisateur.CopieExacte(xml.Mid(utilisateur));
    } else {
        image->m_chInfosCamera.CopieExacte(xml);
    }
    image->m_nCodeIdentificationCamera = code;
    CSimpleXml infos;
    infos.InsertXml(image->m_chInfosCamera);
    if (CSimpleXml* type = infos.ChercheEntree("Camera_Type_Integer"))
        image->m_nCodeTypeCamera = uint32_t(std::strtoll(type->GetValeur(), nullptr, 10));
    image->ExtraitResultatsPassFail();
    image->CalculeAffichage(camera.m_bModeLarge, false);
}

bool CCamera::SauvegardeCapture(const char* pszChemin, int nFormat)
{
    CFichiersCamera fichiers(this);
    return fichiers.SauvegardeCapture(pszChemin, nFormat);
}

void CCamera::ChargeFichierJPG(const char* pszChemin)
{
    CFichiersCamera fichiers(this);
    fichiers.ChargeFichierJPG(pszChemin);
}

int CCamera::LitInfosFichier(const char* pszChemin, CChaine& date, CChaine& commentaire, CChaine& xml,
                             unsigned long& nCode, tPoint& taille, int& nVersion)
{
    CFichiersCamera fichiers(this);
    return fichiers.LitInfosFichier(pszChemin, date, commentaire, xml, nCode, taille, nVersion);
}

namespace {
void CopiePlan(tPlanImage& cible, const tPlanImage& source)
{
    cible.Dimensionne(source.largeur, source.hauteur, source.octetsParPixel);
    if (!cible.donnees)
        return;
    if (source.donnees)
        std::memcpy(cible.donnees, source.donnees, source.Taille());
    else
        std::memset(cible.donnees, 0, cible.Taille());
}
} // namespace

bool CCamera::IsPfRapportPossible() const
{
    const int focus = m_nNoImageAvecFocus;
    if (focus < 1 || focus > 3 || !m_Rapport.IsRapportExiste())
        return false;
    const CMemoImage* image = m_pImages[focus - 1];
    return !image || image->GetStatusPassFail() == ePfPasse || image->GetStatusPassFail() == ePfEchec;
}

int CCamera::ExecuteRapport()
{
    const int focus = m_nNoImageAvecFocus;
    CMemoImage* image = focus >= 1 && focus <= 3 ? m_pImages[focus - 1] : nullptr;
    if (!image)
        return 0;
    if (image->GetStatusPassFail() != ePfPasse && image->GetStatusPassFail() != ePfEchec)
        return 1;
    CMemoImage temporaires[2]; // low, high magnification
    for (CMemoImage& t : temporaires) {
        CopiePlan(t.m_ImageBasseMag, image->m_ImageBasseMag);
        CopiePlan(t.m_ImageHauteMag, image->m_ImageHauteMag);
        CopiePlan(t.m_MasqueBasseMag, image->m_MasqueBasseMag);
        CopiePlan(t.m_MasqueHauteMag, image->m_MasqueHauteMag);
        t.m_chResultatPassFail.CopieExacte(image->m_chResultatPassFail);
        t.ExtraitResultatsPassFail();
    }
    temporaires[0].CalculeAffichage(true, false);
    temporaires[1].CalculeAffichage(false, false);
    const tPlanImage& a0 = temporaires[0].m_AffichageGrand;
    const tPlanImage& a1 = temporaires[1].m_AffichageGrand;
    if (!a0.ADesDonnees() || !a1.ADesDonnees() || a0.octetsParPixel != 3 || a1.Taille() != a0.Taille())
        return 1;
    const int w = a0.largeur, h = a0.hauteur;
    std::vector<unsigned char> images[2];
    for (int i = 0; i < 2; ++i) {
        const tPlanImage& affichage = temporaires[i].m_AffichageGrand;
        const tPlanImage& overlay = temporaires[i].m_OverlayGrand;
        images[i].assign(affichage.donnees, affichage.donnees + affichage.Taille());
        if (overlay.ADesDonnees() && overlay.Taille() >= affichage.Taille())
            for (size_t k = 0; k < size_t(w) * h; ++k) {
                const unsigned char* o = overlay.donnees + 3 * k;
                if (o[0] || o[1] || o[2])
                    std::memcpy(&images[i][3 * k], o, 3);
            }
    }
    return m_Rapport.ExecuteRapport(images[0].data(), images[1].data(), w, h, image->m_chResultatPassFail) ? 0 : 1;
}
