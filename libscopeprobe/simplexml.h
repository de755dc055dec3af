// CSimpleXml: a flat in-memory XML element tree of the probe library. It renders as indented
// XML or as a compact form whose tags are numbered through a dictionary, and parses either back.
// Elements live by value in CVectorFast (bitwise relocation), so none holds a pointer into itself.
#pragma once

#include "scopeprobe_export.h"

#include "chaine.h"

#include <runtime/vectorfast.h>

class SCOPEPROBE_EXPORT CSimpleXml {
public:
    // Elements nested deeper than this are not parsed: the tree keeps what lies above them.
    static constexpr int kProfondeurMax = 64;

    CSimpleXml();
    CSimpleXml(const char* pszNom, const char* pszAttributs, const char* pszValeur);
    CSimpleXml(const CSimpleXml& autre);
    CSimpleXml& operator=(const CSimpleXml& autre);
    ~CSimpleXml();

    CSimpleXml& Add(const char* pszNom, const char* pszAttributs, const char* pszValeur);
    void AddSpecial(const char* pszTexte);
    int GetNbEntrees() const { return m_Entrees.size(); }
    CSimpleXml* GetEntree(int i);
    CSimpleXml* ChercheEntree(const char* pszNom, int& iDepuis);
    CSimpleXml* ChercheEntree(const char* pszNom);

    static void ValeurToXml(const char* pszTexte, CChaine& sortie);
    // A new array (caller deletes with delete[]) holding the text with its entities replaced;
    // null for an empty text.
    static char* XmlToValeur(const char* pszTexte);

    CChaine& GetChaineXml(int iIndentation = 0);
    CChaine& GetChaineCompacte(CSimpleXml* pDictionnaire = nullptr);
    const char* InsertXml(const char* pszTexte, CSimpleXml* pDictionnaire = nullptr);
    void CompacteBalise(const char* pszBalise, CChaine& sortie);
    const char* DeCompacteBalise(const char* pszCode);

    const CChaine& GetNom() const { return m_chNom; }
    const CChaine& GetAttributs() const { return m_chAttributs; }
    const CChaine& GetValeur() const { return m_chValeur; }
    int GetNbSpeciaux() const { return m_Speciaux.size(); }
    const CChaine& GetSpecial(int i) const;

private:
    const char* InsertXml(const char* pszTexte, CSimpleXml* pDictionnaire, int iProfondeur);

    CVectorFast<CChaine, 16> m_Dictionnaire;
    CChaine m_chSortie;
    CChaine m_chNom;
    CChaine m_chAttributs;
    CChaine m_chValeur;
    CVectorFast<CSimpleXml, 16> m_Entrees;
    CVectorFast<CSimpleXml, 16> m_Speciaux;
};
