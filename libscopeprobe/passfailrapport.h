// CPassFailRapport: the binding to the outside report generator, loaded at run time when it is
// installed. It keeps the host's report configuration and makes one report of a still: the two
// display pictures with the inspection overlay go to PNG files in a private temporary directory.
#pragma once

#include "scopeprobe_export.h"

#include "chaine.h"

#include <runtime/vectorfast.h>

// The host's report configuration; the texts are the caller's and are copied.
struct tParamRapport {
    const char* pszLangue;
    const char* pszTexte1;
    const char* pszTexte2;
    const char* pszXmlRapport;
    int nNombre;
};

class SCOPEPROBE_EXPORT CPassFailRapport {
public:
    static const char* const kCheminBibliotheque;

    CPassFailRapport();
    virtual ~CPassFailRapport();
    CPassFailRapport(const CPassFailRapport&) = delete;
    CPassFailRapport& operator=(const CPassFailRapport&) = delete;

    bool IsRapportExiste() const { return m_pBibliotheque != nullptr; }
    void* GetFunction(const char* pszNom);
    int GetRapportNbLangues() const { return m_Langues.size(); }
    CChaine GetRapportListeLangue(int i) const;
    // The entry's own text, valid while the binding lives; "" outside the list.
    const char* GetTexteLangue(int i) const { return i >= 0 && i < m_Langues.size() ? m_Langues[i].GetTexte() : ""; }
    void SetConfigRapport(const tParamRapport* pParam);
    static bool SauvegardeImagePng(const char* pszChemin, const unsigned char* pRGB, int nLargeur, int nHauteur);
    bool ExecuteRapport(const unsigned char* pBasse, const unsigned char* pHaute, int nLargeur, int nHauteur,
                        const char* pszResultat);

private:
    void* m_pBibliotheque = nullptr;
    CVectorFast<CChaine, 16> m_Langues;
    CChaine m_chLangue;
    CChaine m_chTexte1;
    CChaine m_chTexte2;
    CChaine m_chXmlRapport;
    int m_nNombre = 0;
};
