// The font and pixmap drawing hooks of the probe library's environment (X types).
#pragma once

#include "scopeprobe_export.h"

#include <X11/Xlib.h>

typedef int tFont;
// The target of a text drawing, prepared by the pixmap hooks. In memory mode the display is null
// and the target is a picture in memory: pixels (rows of width x bytes per pixel bytes; 3 bytes
// are red, green, blue), null in X mode.
struct tExt_Pixmap {
    Display* display;
    Drawable drawable;
    unsigned char* pixels;
    int largeur;
    int hauteur;
    int octetsParPixel;
};

extern "C" {
SCOPEPROBE_EXPORT int Get_Font_Info_Dft(tFont font, XRectangle* pRect, const char* pszTexte);
SCOPEPROBE_EXPORT void DummyFor_Do_XmbDrawString_Pix_Utf8_CB(Display* pDisplay, tExt_Pixmap* pPixmap, tFont font, GC gc,
                                            int x, int y, char* pszTexte, unsigned char ucDrapeau,
                                            unsigned long ulAvantPlan, unsigned long ulArrierePlan);
extern int (*Get_Font_Info_CB)(tFont, XRectangle*, const char*);
extern SCOPEPROBE_EXPORT int (*Get_Font_Info_Utf8_CB)(tFont, XRectangle*, const char*);
// Releases what Ext_Pixmap_Init_CB prepared; not set by default.
extern int (*Ext_Pixmap_Free_CB)(void*);
extern SCOPEPROBE_EXPORT void (*Do_XmbDrawString_Pix_Utf8_CB)(Display*, tExt_Pixmap*, tFont, GC, int, int, char*, unsigned char,
                                            unsigned long, unsigned long);
}
