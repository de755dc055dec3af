// CGestionDisplay: the probe library's drawing layer. X11-shaped operations that go either to an
// X window (X mode) or into a picture buffer the host owns (memory mode), plus the library's free
// drawing functions on colour pictures and the focus measure.
// Include Qt headers before this one: Xlib defines macros (None, Bool, KeyPress...) that clash.
#pragma once

#include "scopeprobe_export.h"

#include "environnement.h"
#include "environnementx11.h"

#include <X11/Xutil.h>

#include "dessin.h"

#include <set>

class SCOPEPROBE_EXPORT CGestionDisplay {
public:
    static constexpr int kTailleTableDither = 23917;
    static constexpr unsigned kMagicPixmap = 0x69C52D48u;

    CGestionDisplay();
    virtual ~CGestionDisplay();
    CGestionDisplay(const CGestionDisplay&) = delete;
    CGestionDisplay& operator=(const CGestionDisplay&) = delete;

    bool Init(Display* pDisplay, Window fenetre, int nOrigineX, int nOrigineY);
    bool Init(unsigned char* pBuffer, int nLargeur, int nHauteur, int nOctetsParPixel);
    bool IsValide() const { return m_pDisplay || m_pBuffer; }
    bool IsModeMemoire() const { return !m_pDisplay && m_pBuffer; }

    void XpmCreatePixmapFromData(char** ppDonnees, Pixmap* pPixmap, Pixmap* pMasque);
    Pixmap XCreatePixmap(int nLargeur, int nHauteur);
    void XFreePixmap(Pixmap* pPixmap);
    void XSetForeground(const char* pszCouleur);
    void XSetBackground(const char* pszCouleur);
    XImage* XGetImage(Drawable drawable, int x, int y, int nLargeur, int nHauteur);
    XImage* XGetImage(int x, int y, int nLargeur, int nHauteur);
    void DetruitImage(XImage* pImage);
    void XPutImage(XImage* pImage, int xSource, int ySource, int xDest, int yDest, int nLargeur, int nHauteur);
    void FlushDisplay();
    static unsigned long GetPixel(XImage* pImage, int x, int y);
    void XDrawLine(int x1, int y1, int x2, int y2);
    void XFillRectangle(Drawable drawable, int x, int y, int nLargeur, int nHauteur);
    void XFillRectangle(int x, int y, int nLargeur, int nHauteur);
    void XCopyArea(Drawable source, Pixmap* pDestination, int xSource, int ySource, int nLargeur, int nHauteur,
                   int xDest, int yDest);
    void XGetGeometry(Drawable drawable, Window* pRacine, int* px, int* py, unsigned* pLargeur, unsigned* pHauteur,
                      unsigned* pBord, unsigned* pProfondeur);
    void XSetClipOrigin(int x, int y);
    void XSetClipMask(Pixmap masque);
    int Get_Font_Info(tFont font, XRectangle* pRect, const char* pszTexte);
    void Print_Text(int x, int y, const char* pszTexte, Drawable* pCible, tFont font, unsigned char ucDrapeau);
    void TraceImageNB8(XImage* pImage, const unsigned char* pImageNB8, int nLargeur, int nHauteur, bool bSurbrillance);
    void TraceImageRGB24(XImage* pImage, const tPixelRGB24* pImageRGB, int nLargeur, int nHauteur, bool bSurbrillance,
                         bool bNoirTransparent);
    void TraceQualiteFocus(XImage* pImage, int x, int y, int nLargeur, int nHauteur, int nFocus, int nMeilleurFocus);

    Display* GetDisplay() const { return m_pDisplay; }
    Window GetFenetre() const { return m_fenetre; }
    tPixelRGB24 GetAvantPlan() const { return m_avantPlan; }

private:
    struct tPixmapMemoire {
        unsigned magic;
        tPixelRGB24* pixels;
        int largeur;
        int hauteur;
    };
    tPixmapMemoire* PixmapMemoire(Drawable drawable) const;
    // Transfers a source picture (grey when pNB8, else colour) into an X image.
    void TraceImage(XImage* pImage, const unsigned char* pNB8, const tPixelRGB24* pRGB, int nLargeur, int nHauteur,
                    bool bSurbrillance, bool bNoirTransparent);
    void ReinitialiseCouleurs();

    Display* m_pDisplay = nullptr;
    GC m_gc = nullptr;
    Window m_fenetre = 0;
    unsigned char* m_pBuffer = nullptr;
    int m_nLargeurBuffer = 0;
    int m_nHauteurBuffer = 0;
    int m_nOctetsParPixel = 0;
    tPixelRGB24 m_arrierePlan{0, 0, 0};
    tPixelRGB24 m_avantPlan{255, 255, 255};
    int m_TableDither[kTailleTableDither];
    int m_nDebutDither = 0;
    int m_nOrigineX = 0;
    int m_nOrigineY = 0;
    // Memory pixmaps handed out and not yet freed: an id is only ever trusted when it is one.
    std::set<Pixmap> m_PixmapsMemoire;
};

