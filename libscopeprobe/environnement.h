// The utility environment of the probe library: hook functions and hook pointers with fixed
// defaults (trace sink, verbosity, date order, text conversion, screen height), and the text
// conversions between UTF-8 and the locale encoding built on the converter hook. The font and
// pixmap hooks, which need X types, are in environnementx11.h.
#pragma once

#include "scopeprobe_export.h"

#include "chaine.h"

extern "C" {
int Sv_Get_Verbosite_Msg_Log();
void Sv_Error(int iNiveau, const char* pszTexte, const char* pszFichierSource, int iLigneSource, int);
SCOPEPROBE_EXPORT int Get_Kel_Env_Date_Format();
int Init_Client_X11_With_Param(unsigned char);
bool bUse_Old_Font_Sets();
// Converts source into target (direction 1: UTF-8 to locale, 0: locale to UTF-8); 0 is success.
int Print_Text_Convert_UTF8_Locale(const char* pszSource, char* pszCible, unsigned int uiTailleCible,
                                   unsigned char ucDirection);
extern int (*Ext_Pixmap_Init_CB)(void*);
extern SCOPEPROBE_EXPORT int Screen_Height;
// Non-zero once the host has set its fonts up; 0 by default.
extern int Font_Set;
}

SCOPEPROBE_EXPORT CChaine Utf8ToLocale(const CChaine& texte);
SCOPEPROBE_EXPORT CChaine LocaleToUtf8(const CChaine& texte);
