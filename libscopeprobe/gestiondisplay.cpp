#include "gestiondisplay.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

unsigned char Borne(int v) { return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v); }

tPixelRGB24 CouleurDeValeur(unsigned long v)
{
    return tPixelRGB24{static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF),
                       static_cast<unsigned char>((v >> 16) & 0xFF)};
}

// An X image description of our own for memory mode: only the fields the layer uses are set.
XImage* ImageMemoire(int largeur, int hauteur, char* donnees, int octetsParLigne, int bitsParPixel)
{
    XImage* image = static_cast<XImage*>(std::calloc(1, sizeof(XImage)));
    if (!image)
        return nullptr;
    image->width = largeur;
    image->height = hauteur;
    image->data = donnees;
    image->bytes_per_line = octetsParLigne;
    image->bits_per_pixel = bitsParPixel;
    // Marks the description as ours, so DetruitImage frees it instead of asking the X library.
    image->obdata = reinterpret_cast<XPointer>(image);
    return image;
}

bool EstImageMemoire(const XImage* image) { return image && image->obdata == reinterpret_cast<const char*>(image); }

} // namespace

CGestionDisplay::CGestionDisplay()
{
    for (int& n : m_TableDither)
        n = std::rand() / 268435455 - 4;
}

CGestionDisplay::~CGestionDisplay()
{
    for (Pixmap id : m_PixmapsMemoire) {
        tPixmapMemoire* p = reinterpret_cast<tPixmapMemoire*>(id);
        delete[] p->pixels;
        delete p;
    }
}

void CGestionDisplay::ReinitialiseCouleurs()
{
    m_arrierePlan = tPixelRGB24{0, 0, 0};
    m_avantPlan = tPixelRGB24{255, 255, 255};
}

bool CGestionDisplay::Init(Display* pDisplay, Window fenetre, int nOrigineX, int nOrigineY)
{
    m_pBuffer = nullptr;
    m_nLargeurBuffer = m_nHauteurBuffer = m_nOctetsParPixel = 0;
    ReinitialiseCouleurs();
    m_nOrigineX = nOrigineX;
    m_nOrigineY = nOrigineY;
    if (!pDisplay) {
        m_pDisplay = nullptr;
        m_gc = nullptr;
        m_fenetre = 0;
        return false;
    }
    m_pDisplay = pDisplay;
    m_fenetre = fenetre;
    m_gc = DefaultGC(pDisplay, DefaultScreen(pDisplay));
    return true;
}

bool CGestionDisplay::Init(unsigned char* pBuffer, int nLargeur, int nHauteur, int nOctetsParPixel)
{
    m_pDisplay = nullptr;
    m_gc = nullptr;
    m_fenetre = 0;
    m_nOrigineX = m_nOrigineY = 0;
    if (pBuffer && nLargeur >= 640 && nHauteur >= 480 && nOctetsParPixel >= 1 && nOctetsParPixel <= 4) {
        m_pBuffer = pBuffer;
        m_nLargeurBuffer = nLargeur;
        m_nHauteurBuffer = nHauteur;
        m_nOctetsParPixel = nOctetsParPixel;
        ReinitialiseCouleurs();
    }
    return true;
}

CGestionDisplay::tPixmapMemoire* CGestionDisplay::PixmapMemoire(Drawable drawable) const
{
    if (drawable == 0 || m_PixmapsMemoire.count(drawable) == 0)
        return nullptr;
    tPixmapMemoire* p = reinterpret_cast<tPixmapMemoire*>(drawable);
    return p->magic == kMagicPixmap ? p : nullptr;
}

void CGestionDisplay::XpmCreatePixmapFromData(char**, Pixmap* pPixmap, Pixmap* pMasque)
{
    if (m_pDisplay)
        return;
    if (pPixmap)
        *pPixmap = 0;
    if (pMasque)
        *pMasque = 0;
}

Pixmap CGestionDisplay::XCreatePixmap(int nLargeur, int nHauteur)
{
    if (m_pDisplay) {
        if (nLargeur < 1 || nHauteur < 1)
            return 0;
        return ::XCreatePixmap(m_pDisplay, m_fenetre, unsigned(nLargeur), unsigned(nHauteur),
                               unsigned(DefaultDepth(m_pDisplay, DefaultScreen(m_pDisplay))));
    }
    if (nLargeur < 1 || nHauteur < 1 || static_cast<long long>(nLargeur) * nHauteur > 64LL * 1024 * 1024)
        return 0;
    tPixmapMemoire* p = new tPixmapMemoire{kMagicPixmap, new tPixelRGB24[size_t(nLargeur) * size_t(nHauteur)](),
                                           nLargeur, nHauteur};
    const Pixmap id = reinterpret_cast<Pixmap>(p);
    m_PixmapsMemoire.insert(id);
    return id;
}

void CGestionDisplay::XFreePixmap(Pixmap* pPixmap)
{
    if (!pPixmap || *pPixmap == 0)
        return;
    if (tPixmapMemoire* p = PixmapMemoire(*pPixmap)) {
        m_PixmapsMemoire.erase(*pPixmap);
        p->magic = 0;
        delete[] p->pixels;
        delete p;
        *pPixmap = 0;
        return;
    }
    if (m_pDisplay) {
        ::XFreePixmap(m_pDisplay, *pPixmap);
        *pPixmap = 0;
    }
}

void CGestionDisplay::XSetForeground(const char* pszCouleur)
{
    if (m_pDisplay) {
        XColor exact, ecran;
        const Colormap cmap = DefaultColormap(m_pDisplay, DefaultScreen(m_pDisplay));
        if (XAllocNamedColor(m_pDisplay, cmap, pszCouleur ? pszCouleur : "", &ecran, &exact))
            ::XSetForeground(m_pDisplay, m_gc, ecran.pixel);
        return;
    }
    m_avantPlan = CouleurDeValeur(NomCouleurToValeur(pszCouleur));
}

void CGestionDisplay::XSetBackground(const char* pszCouleur)
{
    if (m_pDisplay) {
        XColor exact, ecran;
        const Colormap cmap = DefaultColormap(m_pDisplay, DefaultScreen(m_pDisplay));
        if (XAllocNamedColor(m_pDisplay, cmap, pszCouleur ? pszCouleur : "", &ecran, &exact))
            ::XSetBackground(m_pDisplay, m_gc, ecran.pixel);
        return;
    }
    m_arrierePlan = CouleurDeValeur(NomCouleurToValeur(pszCouleur));
}

XImage* CGestionDisplay::XGetImage(Drawable drawable, int x, int y, int nLargeur, int nHauteur)
{
    if (nLargeur < 1 || nHauteur < 1)
        return nullptr;
    if (tPixmapMemoire* p = PixmapMemoire(drawable)) {
        // Rectangles are clipped to the pixmap: nothing outside it is ever handed out.
        if (x < 0 || y < 0 || x >= p->largeur || y >= p->hauteur)
            return nullptr;
        return ImageMemoire(std::min(nLargeur, p->largeur - x), std::min(nHauteur, p->hauteur - y),
                            reinterpret_cast<char*>(p->pixels + x + size_t(p->largeur) * size_t(y)), 3 * p->largeur, 24);
    }
    if (m_pDisplay) {
        XImage* image = ::XGetImage(m_pDisplay, drawable, x, y, unsigned(nLargeur), unsigned(nHauteur), AllPlanes, ZPixmap);
        // The transfers write 32-bit pixels as the bytes 255, red, green, blue: read most
        // significant byte first, that is the server's pixel value whatever its own byte order.
        // 16-bit words are written in the host's order.
        if (image)
            image->byte_order = image->bits_per_pixel == 32 ? MSBFirst : LSBFirst;
        return image;
    }
    if (!m_pBuffer || drawable != 0 || x < 0 || y < 0 || x >= m_nLargeurBuffer || y >= m_nHauteurBuffer)
        return nullptr;
    return ImageMemoire(std::min(nLargeur, m_nLargeurBuffer - x), std::min(nHauteur, m_nHauteurBuffer - y),
                        reinterpret_cast<char*>(m_pBuffer) + (size_t(x) + size_t(m_nLargeurBuffer) * size_t(y)) * size_t(m_nOctetsParPixel),
                        m_nLargeurBuffer * m_nOctetsParPixel, 8 * m_nOctetsParPixel);
}

XImage* CGestionDisplay::XGetImage(int x, int y, int nLargeur, int nHauteur)
{
    if (m_pDisplay)
        return XGetImage(m_fenetre, x + m_nOrigineX, y + m_nOrigineY, nLargeur, nHauteur);
    return XGetImage(Drawable(0), x, y, nLargeur, nHauteur);
}

void CGestionDisplay::DetruitImage(XImage* pImage)
{
    if (!pImage)
        return;
    if (EstImageMemoire(pImage))
        std::free(pImage);
    else
        XDestroyImage(pImage);
}

void CGestionDisplay::XPutImage(XImage* pImage, int xSource, int ySource, int xDest, int yDest, int nLargeur, int nHauteur)
{
    if (!m_pDisplay || !pImage || EstImageMemoire(pImage))
        return;
    ::XPutImage(m_pDisplay, m_fenetre, m_gc, pImage, xSource, ySource, xDest + m_nOrigineX, yDest + m_nOrigineY,
                unsigned(std::max(0, nLargeur)), unsigned(std::max(0, nHauteur)));
}

void CGestionDisplay::FlushDisplay()
{
    if (m_pDisplay)
        XFlush(m_pDisplay);
}

unsigned long CGestionDisplay::GetPixel(XImage* pImage, int x, int y)
{
    if (!pImage || !pImage->data || x < 0 || y < 0 || x >= pImage->width || y >= pImage->height)
        return 0;
    if (!EstImageMemoire(pImage))
        return XGetPixel(pImage, x, y);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pImage->data) + size_t(y) * size_t(pImage->bytes_per_line);
    switch (pImage->bits_per_pixel) {
    case 8: return p[x];
    case 16: {
        unsigned short mot;
        std::memcpy(&mot, p + 2 * x, 2);
        return mot;
    }
    case 24: return p[3 * x] * 65536ul + p[3 * x + 1] * 256ul + p[3 * x + 2];
    case 32: return p[4 * x + 1] * 65536ul + p[4 * x + 2] * 256ul + p[4 * x + 3];
    default: return 0;
    }
}

void CGestionDisplay::XDrawLine(int x1, int y1, int x2, int y2)
{
    if (m_pDisplay)
        ::XDrawLine(m_pDisplay, m_fenetre, m_gc, x1 + m_nOrigineX, y1 + m_nOrigineY, x2 + m_nOrigineX, y2 + m_nOrigineY);
}

void CGestionDisplay::XFillRectangle(Drawable drawable, int x, int y, int nLargeur, int nHauteur)
{
    if (nLargeur < 1 || nHauteur < 1)
        return;
    if (tPixmapMemoire* p = PixmapMemoire(drawable)) {
        const int x0 = std::max(0, x), y0 = std::max(0, y);
        const int x1 = std::min(x + nLargeur, p->largeur), y1 = std::min(y + nHauteur, p->hauteur);
        for (int j = y0; j < y1; ++j)
            for (int i = x0; i < x1; ++i)
                p->pixels[size_t(j) * size_t(p->largeur) + size_t(i)] = m_avantPlan;
        return;
    }
    if (m_pDisplay) {
        ::XFillRectangle(m_pDisplay, drawable, m_gc, x, y, unsigned(nLargeur), unsigned(nHauteur));
        return;
    }
    if (!m_pBuffer || drawable != 0)
        return;
    // The part of the rectangle that lies on the buffer is filled.
    if (x < 0) {
        nLargeur += x;
        x = 0;
    }
    if (y < 0) {
        nHauteur += y;
        y = 0;
    }
    if (nLargeur < 1 || nHauteur < 1)
        return;
    XImage* image = XGetImage(Drawable(0), x, y, nLargeur, nHauteur);
    if (!image)
        return;
    std::vector<tPixelRGB24> couleur(size_t(image->width) * size_t(image->height), m_avantPlan);
    TraceImageRGB24(image, couleur.data(), image->width, image->height, false, false);
    DetruitImage(image);
}

void CGestionDisplay::XFillRectangle(int x, int y, int nLargeur, int nHauteur)
{
    if (m_pDisplay)
        XFillRectangle(m_fenetre, x + m_nOrigineX, y + m_nOrigineY, nLargeur, nHauteur);
    else
        XFillRectangle(Drawable(0), x, y, nLargeur, nHauteur);
}

void CGestionDisplay::XCopyArea(Drawable source, Pixmap* pDestination, int xSource, int ySource, int nLargeur,
                                int nHauteur, int xDest, int yDest)
{
    if (nLargeur < 1 || nHauteur < 1)
        return;
    if (m_pDisplay) {
        if (pDestination)
            ::XCopyArea(m_pDisplay, source, *pDestination, m_gc, xSource, ySource, unsigned(nLargeur),
                        unsigned(nHauteur), xDest, yDest);
        else
            ::XCopyArea(m_pDisplay, source, m_fenetre, m_gc, xSource, ySource, unsigned(nLargeur), unsigned(nHauteur),
                        xDest + m_nOrigineX, yDest + m_nOrigineY);
        return;
    }
    tPixmapMemoire* p = PixmapMemoire(source);
    if (pDestination || !p || !m_pBuffer)
        return;
    // The source rectangle is clipped to the pixmap, the target to the screen buffer.
    if (xSource < 0 || ySource < 0 || xSource >= p->largeur || ySource >= p->hauteur)
        return;
    const int largeur = std::min(nLargeur, p->largeur - xSource);
    const int hauteur = std::min(nHauteur, p->hauteur - ySource);
    std::vector<tPixelRGB24> copie(size_t(largeur) * size_t(hauteur));
    for (int j = 0; j < hauteur; ++j)
        std::memcpy(&copie[size_t(j) * size_t(largeur)], p->pixels + size_t(ySource + j) * size_t(p->largeur) + size_t(xSource),
                    size_t(largeur) * sizeof(tPixelRGB24));
    XImage* image = XGetImage(Drawable(0), xDest, yDest, largeur, hauteur);
    if (!image)
        return;
    TraceImageRGB24(image, copie.data(), largeur, hauteur, false, false);
    DetruitImage(image);
}

void CGestionDisplay::XGetGeometry(Drawable drawable, Window* pRacine, int* px, int* py, unsigned* pLargeur,
                                   unsigned* pHauteur, unsigned* pBord, unsigned* pProfondeur)
{
    Window racine = 0;
    int x = 0, y = 0;
    unsigned largeur = 0, hauteur = 0, bord = 0, profondeur = 0;
    if (tPixmapMemoire* p = PixmapMemoire(drawable)) {
        largeur = unsigned(p->largeur);
        hauteur = unsigned(p->hauteur);
        profondeur = 3;
    } else if (m_pDisplay) {
        ::XGetGeometry(m_pDisplay, drawable, &racine, &x, &y, &largeur, &hauteur, &bord, &profondeur);
    } else if (drawable == 0 && m_pBuffer) {
        largeur = unsigned(m_nLargeurBuffer);
        hauteur = unsigned(m_nHauteurBuffer);
        profondeur = unsigned(m_nOctetsParPixel);
    } else {
        std::printf("ERREUR : %s, %d\r\n", "XGetGeometry", 980);
    }
    if (pRacine) *pRacine = racine;
    if (px) *px = x;
    if (py) *py = y;
    if (pLargeur) *pLargeur = largeur;
    if (pHauteur) *pHauteur = hauteur;
    if (pBord) *pBord = bord;
    if (pProfondeur) *pProfondeur = profondeur;
}

void CGestionDisplay::XSetClipOrigin(int x, int y)
{
    if (m_pDisplay)
        ::XSetClipOrigin(m_pDisplay, m_gc, x, y);
}

void CGestionDisplay::XSetClipMask(Pixmap masque)
{
    if (m_pDisplay)
        ::XSetClipMask(m_pDisplay, m_gc, masque);
}

int CGestionDisplay::Get_Font_Info(tFont font, XRectangle* pRect, const char* pszTexte)
{
    if (!pszTexte || !*pszTexte || !pRect)
        return -1;
    // Memory mode measures texts only when the host put a font provider in place of the default.
    if (!m_pDisplay && Get_Font_Info_Utf8_CB == Get_Font_Info_Dft)
        return -1;
    *pRect = XRectangle{0, 0, 0, 0};
    return Get_Font_Info_Utf8_CB(font, pRect, pszTexte);
}

void CGestionDisplay::Print_Text(int x, int y, const char* pszTexte, Drawable* pCible, tFont font, unsigned char ucDrapeau)
{
    if (!pszTexte)
        return;
    std::string texte(pszTexte);
    if (m_pDisplay) {
        XGCValues valeurs;
        XGetGCValues(m_pDisplay, m_gc, GCForeground | GCBackground, &valeurs);
        tExt_Pixmap cible{m_pDisplay, pCible ? *pCible : m_fenetre, nullptr, 0, 0, 0};
        Ext_Pixmap_Init_CB(&cible);
        Do_XmbDrawString_Pix_Utf8_CB(m_pDisplay, &cible, font, m_gc, x, y, &texte[0], ucDrapeau, valeurs.foreground,
                                     valeurs.background);
        if (Ext_Pixmap_Free_CB)
            Ext_Pixmap_Free_CB(&cible);
        return;
    }
    // Memory mode: the host's drawing hook gets the pixels of a memory pixmap or of the screen buffer.
    if (Do_XmbDrawString_Pix_Utf8_CB == DummyFor_Do_XmbDrawString_Pix_Utf8_CB)
        return;
    tExt_Pixmap cible{nullptr, pCible ? *pCible : 0, nullptr, 0, 0, 0};
    if (tPixmapMemoire* p = pCible ? PixmapMemoire(*pCible) : nullptr) {
        cible.pixels = reinterpret_cast<unsigned char*>(p->pixels);
        cible.largeur = p->largeur;
        cible.hauteur = p->hauteur;
        cible.octetsParPixel = 3;
    } else if (!pCible && m_pBuffer) {
        cible.pixels = m_pBuffer;
        cible.largeur = m_nLargeurBuffer;
        cible.hauteur = m_nHauteurBuffer;
        cible.octetsParPixel = m_nOctetsParPixel;
    } else {
        return;
    }
    auto valeur = [](tPixelRGB24 c) { return (unsigned long)(c.rouge) << 16 | (unsigned long)(c.vert) << 8 | c.bleu; };
    Ext_Pixmap_Init_CB(&cible);
    Do_XmbDrawString_Pix_Utf8_CB(nullptr, &cible, font, nullptr, x, y, &texte[0], ucDrapeau, valeur(m_avantPlan),
                                 valeur(m_arrierePlan));
    if (Ext_Pixmap_Free_CB)
        Ext_Pixmap_Free_CB(&cible);
}

void CGestionDisplay::TraceImageNB8(XImage* pImage, const unsigned char* pImageNB8, int nLargeur, int nHauteur,
                                    bool bSurbrillance)
{
    TraceImage(pImage, pImageNB8, nullptr, nLargeur, nHauteur, bSurbrillance, false);
}

void CGestionDisplay::TraceImageRGB24(XImage* pImage, const tPixelRGB24* pImageRGB, int nLargeur, int nHauteur,
                                      bool bSurbrillance, bool bNoirTransparent)
{
    TraceImage(pImage, nullptr, pImageRGB, nLargeur, nHauteur, bSurbrillance, bNoirTransparent);
}

void CGestionDisplay::TraceImage(XImage* pImage, const unsigned char* pNB8, const tPixelRGB24* pRGB, int nLargeur,
                                 int nHauteur, bool bSurbrillance, bool bNoirTransparent)
{
    if (!pImage || !pImage->data || (!pNB8 && !pRGB) || nHauteur < 1 || nLargeur < 1)
        return;
    const int bpp = pImage->bits_per_pixel;
    int pas = pImage->bytes_per_line;
    switch (bpp) {
    case 8: break;
    case 16: pas &= ~1; break;
    case 24: pas -= pas % 3; break;
    case 32: pas &= ~3; break;
    default: return;
    }
    // The source is written at the image's top left corner; what lies beyond the image is cut.
    const int largeur = std::min(nLargeur, pImage->width);
    const int hauteur = std::min(nHauteur, pImage->height);
    int lecture = 0;
    if (bpp == 16) {
        m_nDebutDither = (m_nDebutDither + 113) % kTailleTableDither;
        lecture = m_nDebutDither;
    }
    for (int y = 0; y < hauteur; ++y) {
        unsigned char* ligne = reinterpret_cast<unsigned char*>(pImage->data) + size_t(y) * size_t(pas);
        if (bpp == 16 && lecture + largeur >= kTailleTableDither)
            lecture = 0;
        for (int x = 0; x < largeur; ++x) {
            const size_t source = size_t(y) * size_t(nLargeur) + size_t(x);
            int r, g, b;
            if (pNB8) {
                r = g = b = pNB8[source];
            } else {
                r = pRGB[source].rouge;
                g = pRGB[source].vert;
                b = pRGB[source].bleu;
            }
            if (bpp == 8) {
                ligne[x] = pNB8 ? static_cast<unsigned char>(r) : static_cast<unsigned char>((r + g + b) / 3);
                continue;
            }
            if (bNoirTransparent && !pNB8 && r == 0 && g == 0 && b == 0)
                continue;
            const bool blanc = bSurbrillance && r == 255 && g == 255 && b == 255;
            switch (bpp) {
            case 16: {
                unsigned short mot;
                if (blanc) {
                    mot = 0xFFF8;
                } else {
                    const int n = m_TableDither[lecture++];
                    const int r2 = Borne(r + n), g2 = Borne(g + n), b2 = Borne(b + n);
                    mot = static_cast<unsigned short>((r2 & 0xF8) * 256 + (g2 & 0xFC) * 8 + (b2 & 0xF8) / 8);
                }
                std::memcpy(ligne + 2 * x, &mot, 2);
                break;
            }
            case 24:
                ligne[3 * x] = static_cast<unsigned char>(r);
                ligne[3 * x + 1] = static_cast<unsigned char>(g);
                ligne[3 * x + 2] = static_cast<unsigned char>(blanc ? 192 : b);
                break;
            case 32:
                ligne[4 * x] = 255;
                ligne[4 * x + 1] = static_cast<unsigned char>(r);
                ligne[4 * x + 2] = static_cast<unsigned char>(g);
                ligne[4 * x + 3] = static_cast<unsigned char>(blanc ? 192 : b);
                break;
            }
        }
    }
}

void CGestionDisplay::TraceQualiteFocus(XImage*, int x, int y, int w, int h, int q, int best)
{
    if (!m_pDisplay)
        return;
    const int H = h - 2;
    XSetForeground("rgb:00/00/ff");
    XDrawLine(x, y, x + w, y);
    XDrawLine(x, y, x, y + h);
    XDrawLine(x, y + h, x + w, y + h);
    XDrawLine(x + w, y, x + w, y + h);
    if (q <= 0) {
        XSetForeground("White");
        XFillRectangle(x, y, w + 1, h + 1);
        return;
    }
    const int barre = q * H / 100;
    const int bas = y + 1 + H;
    const int m = best * H / 100;
    if (q < best && m > 0) {
        XDrawLine(x + 1, bas - m, x + 1 + (w - 2), bas - m);
        XSetForeground("White");
        XFillRectangle(x + 1, y + 1, w - 1, H - m);
        XFillRectangle(x + 1, y + 1 + H - m + 1, w - 1, m - barre - 1);
    } else {
        XSetForeground("White");
        XFillRectangle(x + 1, y + 1, w - 1, H - barre + 2);
    }
    XSetForeground("rgb:c0/00/ff");
    XFillRectangle(x + 1, bas - barre, w - 1, barre + 1);
}

unsigned long NomCouleurToValeur(const char* pszCouleur)
{
    if (!pszCouleur)
        pszCouleur = "";
    if (std::strncmp(pszCouleur, "rgb", 3) == 0) {
        const size_t n = std::strlen(pszCouleur);
        auto composante = [&](size_t position) -> unsigned long {
            return position < n ? std::strtoul(pszCouleur + position, nullptr, 16) % 256 : 0;
        };
        return composante(4) + composante(7) * 256 + composante(10) * 65536;
    }
    std::string nom(pszCouleur);
    for (char& c : nom)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (nom == "WHITE")
        return 0xFFFFFF;
    if (nom == "BLACK")
        return 0;
    if (nom == "RED")
        return 0x0000FF;
    if (nom == "GREEN")
        return 0x00FF00;
    if (nom == "BLUE")
        return 0xFF0000;
    std::printf("%s -- Couleur non geree : %s\r\n", "NomCouleurToValeur", pszCouleur);
    return 0x0000FF;
}

namespace {
void Point(tPixelRGB24* image, int x, int y, int largeur, int hauteur, tPixelRGB24 couleur)
{
    if (x >= 0 && x < largeur && y >= 0 && y < hauteur)
        image[size_t(y) * size_t(largeur) + size_t(x)] = couleur;
}
} // namespace

void TraceCercle(tPixelRGB24* pImage, int r, int cx, int cy, int largeur, int hauteur, tPixelRGB24 couleur)
{
    if (!pImage || r < 0)
        return;
    // A circle farther than every corner of the picture leaves no pixel in it: skip the work.
    double plusLoin = 0;
    for (int coinX : {0, largeur})
        for (int coinY : {0, hauteur})
            plusLoin = std::max(plusLoin, std::hypot(double(coinX) - cx, double(coinY) - cy));
    if (r > plusLoin + 2)
        return;
    long long x = 0, y = r, d = r;
    while (y >= x) {
        const int ix = int(x), iy = int(y);
        Point(pImage, cx + ix, cy + iy, largeur, hauteur, couleur);
        Point(pImage, cx - ix, cy + iy, largeur, hauteur, couleur);
        Point(pImage, cx + ix, cy - iy, largeur, hauteur, couleur);
        Point(pImage, cx - ix, cy - iy, largeur, hauteur, couleur);
        Point(pImage, cx + iy, cy + ix, largeur, hauteur, couleur);
        Point(pImage, cx - iy, cy + ix, largeur, hauteur, couleur);
        Point(pImage, cx + iy, cy - ix, largeur, hauteur, couleur);
        Point(pImage, cx - iy, cy - ix, largeur, hauteur, couleur);
        if (d > 2 * x) {
            d -= 2 * x + 1;
            ++x;
        } else if (d < 2 * (r - y)) {
            d += 2 * y - 1;
            --y;
        } else {
            d += 2 * (y - x - 1);
            --y;
            ++x;
        }
    }
}

void TraceLigne(tPixelRGB24* pImage, int x1, int y1, int x2, int y2, int largeur, int hauteur, tPixelRGB24 couleur)
{
    if (!pImage)
        return;
    long long x = x1, y = y1;
    const long long dx = std::llabs(static_cast<long long>(x2) - x1), dy = std::llabs(static_cast<long long>(y2) - y1);
    const int sx = x2 - x1 > 0 ? 1 : -1, sy = y2 - y1 > 0 ? 1 : -1;
    auto trace = [&] {
        if (x >= 0 && x < largeur && y >= 0 && y < hauteur)
            pImage[size_t(y) * size_t(largeur) + size_t(x)] = couleur;
    };
    trace();
    if (dy < dx) {
        long long erreur = dx / 2;
        for (long long i = 0; i < dx; ++i) {
            x += sx;
            erreur += dy;
            if (erreur >= dx) {
                erreur -= dx;
                y += sy;
            }
            trace();
        }
    } else if (dy > 0) {
        long long erreur = dy / 2;
        for (long long i = 0; i < dy; ++i) {
            y += sy;
            erreur += dx;
            if (erreur >= dy) {
                erreur -= dy;
                x += sx;
            }
            trace();
        }
    }
}

void ExpandeImageNB8VersRGB24(const unsigned char* pNB8, int nLargeur, int nHauteur, tPixelRGB24* pRGB)
{
    if (!pNB8 || !pRGB || nLargeur < 1 || nHauteur < 1)
        return;
    const size_t n = size_t(nLargeur) * size_t(nHauteur);
    for (size_t i = 0; i < n; ++i)
        pRGB[i] = tPixelRGB24{pNB8[i], pNB8[i], pNB8[i]};
}

void ConvertirImageRGB24VersNB8(const tPixelRGB24* pRGB, int nLargeur, int nHauteur, unsigned char* pNB8)
{
    if (!pNB8 || !pRGB || nLargeur < 1 || nHauteur < 1)
        return;
    const size_t n = size_t(nLargeur) * size_t(nHauteur);
    for (size_t i = 0; i < n; ++i)
        pNB8[i] = static_cast<unsigned char>((pRGB[i].rouge + pRGB[i].vert + pRGB[i].bleu) / 3);
}

int CalculeQualiteFocus(const unsigned char* p, int w, int h)
{
    if (!p || w < 1 || h < 1)
        return 0;
    int liste[10] = {0};
    int plusGrand = 0, plusPetit = 255;
    for (int y = 16, compteur = 15; compteur < h - 15; y += 2, compteur += 2) {
        int gradient = 0;
        if (w - 16 > 14) {
            for (int x = w - 17; x >= 14; --x) {
                const int a = (p[size_t(y - 1) * size_t(w) + size_t(x)] + p[size_t(y) * size_t(w) + size_t(x)]) / 2;
                const int b = (p[size_t(y - 1) * size_t(w) + size_t(x + 2)] + p[size_t(y) * size_t(w) + size_t(x + 2)]) / 2;
                gradient = std::max(gradient, std::abs(a - b));
                if (a <= 249)
                    plusGrand = std::max(plusGrand, a);
                if (a >= 6)
                    plusPetit = std::min(plusPetit, a);
            }
        }
        int* plusPetiteEntree = std::min_element(liste, liste + 10);
        if (gradient > *plusPetiteEntree)
            *plusPetiteEntree = gradient;
    }
    int somme = 0, nombre = 0;
    for (int n : liste)
        if (n != 0) {
            somme += n;
            ++nombre;
        }
    if (nombre == 0)
        return 0;
    const int moyenne = somme / nombre;
    const int contraste = plusGrand - plusPetit;
    if (moyenne * 100 >= 500 && contraste > 39)
        return std::min(100, moyenne * 100 / contraste);
    return 0;
}
