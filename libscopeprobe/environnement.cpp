#include "environnement.h"
#include "environnementx11.h"

#include <cstring>
#include <string>

namespace {
int ExtPixmapInitDft(void*) { return 0; }
} // namespace

extern "C" {

int Sv_Get_Verbosite_Msg_Log() { return 0; }

void Sv_Error(int, const char*, const char*, int, int) {}

int Get_Kel_Env_Date_Format() { return 1; }

int Init_Client_X11_With_Param(unsigned char) { return 0; }

bool bUse_Old_Font_Sets() { return true; }

// No converter is linked into this system: the text is taken as it is (both sides are UTF-8),
// so file names and drawn texts keep their text instead of becoming empty.
int Print_Text_Convert_UTF8_Locale(const char* pszSource, char* pszCible, unsigned int uiTailleCible,
                                   unsigned char)
{
    if (!pszCible || uiTailleCible == 0)
        return -1;
    if (!pszSource)
        pszSource = "";
    const size_t longueur = std::strlen(pszSource);
    if (longueur >= uiTailleCible)
        return -1;
    std::memcpy(pszCible, pszSource, longueur + 1);
    return 0;
}

int Get_Font_Info_Dft(tFont, XRectangle*, const char*) { return 0; }

void DummyFor_Do_XmbDrawString_Pix_Utf8_CB(Display*, tExt_Pixmap*, tFont, GC, int, int, char*, unsigned char,
                                            unsigned long, unsigned long)
{
}

int (*Get_Font_Info_CB)(tFont, XRectangle*, const char*) = Get_Font_Info_Dft;
int (*Get_Font_Info_Utf8_CB)(tFont, XRectangle*, const char*) = Get_Font_Info_Dft;
void (*Do_XmbDrawString_Pix_Utf8_CB)(Display*, tExt_Pixmap*, tFont, GC, int, int, char*, unsigned char, unsigned long,
                                     unsigned long) = DummyFor_Do_XmbDrawString_Pix_Utf8_CB;
int (*Ext_Pixmap_Init_CB)(void*) = ExtPixmapInitDft;
int (*Ext_Pixmap_Free_CB)(void*) = nullptr;
int Screen_Height = 600;
int Font_Set = 0;
}

namespace {
// Room for 4 x length + 1 bytes; when the converter fails the result is the input itself.
CChaine Convertit(const CChaine& texte, unsigned char ucDirection)
{
    const int longueur = texte.GetLength();
    std::string cible(static_cast<size_t>(longueur) * 4 + 1, '\0');
    if (Print_Text_Convert_UTF8_Locale(texte, &cible[0], static_cast<unsigned int>(cible.size()), ucDirection) != 0)
        return texte;
    CChaine resultat;
    const size_t n = std::strlen(cible.c_str());
    std::memcpy(resultat.GetBuffer(static_cast<int>(n) + 1), cible.c_str(), n + 1);
    return resultat;
}
} // namespace

CChaine Utf8ToLocale(const CChaine& texte) { return Convertit(texte, 1); }

CChaine LocaleToUtf8(const CChaine& texte) { return Convertit(texte, 0); }
