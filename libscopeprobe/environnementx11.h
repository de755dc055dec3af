// The font and pixmap drawing hooks of the probe library's environment (X types).
#pragma once

#include <X11/Xlib.h>

typedef int tFont;
struct tExt_Pixmap;

extern "C" {
int Get_Font_Info_Dft(tFont font, XRectangle* pRect, const char* pszTexte);
void DummyFor_Do_XmbDrawString_Pix_Utf8_CB(Display* pDisplay, tExt_Pixmap* pPixmap, tFont font, GC gc,
                                            int x, int y, char* pszTexte, unsigned char ucDrapeau,
                                            unsigned long ulAvantPlan, unsigned long ulArrierePlan);
extern int (*Get_Font_Info_CB)(tFont, XRectangle*, const char*);
extern int (*Get_Font_Info_Utf8_CB)(tFont, XRectangle*, const char*);
extern void (*Do_XmbDrawString_Pix_Utf8_CB)(Display*, tExt_Pixmap*, tFont, GC, int, int, char*, unsigned char,
                                            unsigned long, unsigned long);
}
