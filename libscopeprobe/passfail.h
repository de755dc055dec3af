// CPassFail: the probe library's door to the end-face analysis library, loaded at run time. It
// keeps the host's test configuration, tells the library where its configuration files lie, loads
// inspection profiles into it and reads single profile values back as text.
#pragma once

#include "scopeprobe_export.h"

#include "chaine.h"

// The host's pass/fail test configuration; the texts are the caller's and are copied.
struct tParamTest {
    const char* pszRepertoireConfig;
    const char* pszCheminProfil;
    const char* pszLabel;
    const char* pszModeleSonde;
};

class SCOPEPROBE_EXPORT CPassFail {
public:
    static const char* const kCheminBibliotheque; // through the instrument root
    CPassFail();
    virtual ~CPassFail();
    CPassFail(const CPassFail&) = delete;
    CPassFail& operator=(const CPassFail&) = delete;

    bool IsPassFailExiste() const { return m_pBibliotheque != nullptr; }
    void* GetFunction(const char* pszNom);
    void SetConfigPassFail(const tParamTest* pParam);
    int LoadProfile();
    CChaine GetProfileValue(const char* pszCle);
    CChaine GetProfileZoneValue(int nZone, const char* pszCle);

    const CChaine& GetCheminProfil() const { return m_chCheminProfil; }
    const CChaine& GetLabelProfil() const { return m_chLabelProfil; }
    const CChaine& GetRepertoireConfig() const { return m_chRepertoireConfig; }
    const CChaine& GetModeleSonde() const { return m_chModeleSonde; }
    void SetModeleSonde(const char* pszModele) { m_chModeleSonde = pszModele; }

private:
    void EnvoieRepertoireConfig();

    void* m_pBibliotheque = nullptr;
    CChaine m_chCheminProfil;
    CChaine m_chLabelProfil;
    CChaine m_chRepertoireConfig;
    CChaine m_chModeleSonde;
};
