// CFichiersCamera: capture files of the focused still (JPEG or PNG) carrying their information
// twice, in private markers or chunks and in information rows drawn below the pictures, and
// reading that information back. Include Qt headers before this one (Xlib macros).
#pragma once

#include "scopeprobe_export.h"

#include "camera.h"

#include <cstdio>
#include <vector>

class SCOPEPROBE_EXPORT CFichiersCamera {
public:
    static constexpr const char* kIdentInfos = "A#zErt=Y-2";
    static constexpr const char* kIdentPassFail = "P#sSf^|L";

    // The prepared picture of one save: count pictures of width x height stacked, then the rows.
    struct tInfosSauvegardees {
        unsigned char* pPixels;
        int nLargeur;
        int nHauteur;
        int nNombre;
        int nLignesInfos;
    };

    explicit CFichiersCamera(CCamera* pCamera) : m_pCamera(pCamera) {}
    virtual ~CFichiersCamera() = default;

    bool SauvegardeCapture(const char* pszChemin, int nFormat);
    tInfosSauvegardees* PrepareSauvegarde(bool bBuffersBruts);
    tPoint GenereBitmapInfosImage(CMemoImage* pImage, unsigned char* pDestination, int nLargeur, int nLignes,
                                         bool bAvecInfos, bool bBruts);
    static bool SauvegardeCaptureJPG(FILE* f, const tInfosSauvegardees* pInfos, CMemoImage* pImage);
    static bool SauvegardeCapturePNG(FILE* f, const tInfosSauvegardees* pInfos, CMemoImage* pImage);

    static void CompresseBufferPassFail(const unsigned char* pOctets, int n, unsigned char*& pSortie, int& nUtilise);
    static void DecompresseBufferPassFail(const unsigned char* pBuffer, int nTaille, unsigned char*& pSortie,
                                          int& nLongueur);
    static unsigned short Crc_16(const unsigned char* pOctets, int n);

    int LitInfosFichier(const char* pszChemin, CChaine& date, CChaine& commentaire, CChaine& xml,
                        unsigned long& nCodeIdentification, tPoint& taille, int& nVersion);
    // The pass/fail buffers of the markers (high-magnification mask, low-magnification mask,
    // result text), each as stored in the file; only read when pBuffersPassFail is given.
    static int LitInfosFichierJPG(FILE* f, CChaine& date, CChaine& commentaire, CChaine& xml,
                                  unsigned long& nCodeIdentification, tPoint& taille, int& nVersion,
                                  std::vector<unsigned char>* pBuffersPassFail = nullptr);
    // The picture as RGB24 (array new, width x height x 3 bytes), or null for a grey-scale JPEG,
    // a picture larger than kPixelsMaxJPG or an error of the JPEG library.
    static unsigned char* LitImageRGB24JPG(FILE* f, tPoint& taille);
    static constexpr long long kPixelsMaxJPG = 4096LL * 4096;
    void ChargeFichierJPG(const char* pszChemin);
    // A resized copy (array new, target width x height x 3 bytes).
    static unsigned char* DimensionneImageRGB24(const unsigned char* pPixels, tPoint source, tPoint cible);

    // Items of the information block in an RGB24 picture. With a null position the writers give
    // the number of bytes the item needs; otherwise the position after it.
    static unsigned char* SauvegardeChaineDansBitmapRGB24(unsigned char* p, const char* pszTexte, size_t* pTaille = nullptr);
    static unsigned char* SauvegardeNombreDansBitmapRGB24(unsigned char* p, uint32_t n, size_t* pTaille = nullptr);
    static unsigned char* SauvegardeBufferDansBitmapRGB24(unsigned char* p, const unsigned char* pOctets, uint32_t n,
                                                          bool bBrut, size_t* pTaille = nullptr);
    static const unsigned char* RecupereChaineDansBitmapRGB24(const unsigned char* p, CChaine& texte, int nMax,
                                                              const unsigned char* pFin);
    static const unsigned char* RecupereNombreDansBitmapRGB24(const unsigned char* p, uint32_t& n,
                                                              const unsigned char* pFin);
    static const unsigned char* RecupereBufferDansBitmapRGB24(const unsigned char* p, unsigned char*& pOctets,
                                                              uint32_t& n, const unsigned char* pFin, bool bGris);
    static const unsigned char* RechercheChaineDansBitmapRGB24(const unsigned char* pDebut, const char* pszTexte,
                                                               const unsigned char* pFin);

private:
    CCamera* m_pCamera;
};
