// Colour pixels and the probe library's free drawing functions on pictures in memory (no X).
#pragma once

#include "scopeprobe_export.h"

struct tPixelRGB24 {
    unsigned char rouge;
    unsigned char vert;
    unsigned char bleu;
};

// Packed colour red + green x 256 + blue x 65536 of an X colour name ("rgb:RR/GG/BB" or a name of
// the small table); unknown names give red.
SCOPEPROBE_EXPORT unsigned long NomCouleurToValeur(const char* pszCouleur);
SCOPEPROBE_EXPORT void TraceCercle(tPixelRGB24* pImage, int nRayon, int xCentre, int yCentre, int nLargeur, int nHauteur,
                 tPixelRGB24 couleur);
SCOPEPROBE_EXPORT void TraceLigne(tPixelRGB24* pImage, int x1, int y1, int x2, int y2, int nLargeur, int nHauteur, tPixelRGB24 couleur);
void ExpandeImageNB8VersRGB24(const unsigned char* pNB8, int nLargeur, int nHauteur, tPixelRGB24* pRGB);
void ConvertirImageRGB24VersNB8(const tPixelRGB24* pRGB, int nLargeur, int nHauteur, unsigned char* pNB8);
SCOPEPROBE_EXPORT int CalculeQualiteFocus(const unsigned char* pNB8, int nLargeur, int nHauteur);
// 8-bit grey scaling: doubled in both directions (w x h into 2w x 2h) and halved (2 x 2 averages).
SCOPEPROBE_EXPORT void DoubleImageNB8VersNB8(const unsigned char* pSource, int nLargeur, int nHauteur, unsigned char* pDestination);
SCOPEPROBE_EXPORT void QuartDImageNB8VersNB8(const unsigned char* pSource, int nLargeur, int nHauteur, unsigned char* pDestination);
