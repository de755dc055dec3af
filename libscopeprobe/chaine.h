// CChaine: the probe library's growable byte string. The text is always NUL-terminated; an
// empty string that owns nothing points to the shared empty text cpszVide. Strings live by value
// in CVectorFast, which relocates them bitwise, so a string never points into itself.
#pragma once

#include "scopeprobe_export.h"

class SCOPEPROBE_EXPORT CChaine {
public:
    // The shared empty text: never freed, never written except for its terminating NUL.
    static char* const cpszVide;

    CChaine();
    CChaine(const char* pszTexte);
    // A copy holds exactly the other string's text (no quote stripping).
    CChaine(const CChaine& autre);
    ~CChaine();

    void AlloueChaine(int n);

    CChaine& operator=(const char* pszTexte);
    CChaine& operator=(const CChaine& autre);
    CChaine& operator=(char c);
    CChaine& operator+=(const char* pszTexte);
    CChaine& operator+=(const CChaine& autre);
    CChaine& operator+=(char c);
    // Own text followed by the argument, then assigned (so enclosing quotes of the joined text go).
    CChaine operator+(const char* pszTexte) const;
    // Own text followed by the argument, taken as it is.
    CChaine operator+(const CChaine& autre) const;

    char& operator[](int i);

    int Find(const char* pszCherche, int iDebut = 0) const;
    int ReverseFind(char c) const;
    char* GetBuffer(int n);
    CChaine Left(int n) const;
    CChaine Mid(int iDebut, int iNombre = -1) const;
    CChaine Right(int n) const;
    void TrimRight();
    static void TrimRight(char* pszTexte);
    void Attach(char* pszTexte);
    // Takes the other string's text exactly as it is, unlike assignment.
    void CopieExacte(const CChaine& autre) { CopieBrute(autre.m_psz, autre.Longueur()); }

    operator const char*() const { return m_psz; }
    const char* GetTexte() const { return m_psz; }
    int GetLength() const;
    bool IsEmpty() const { return m_psz[0] == 0; }
    int GetCapacite() const { return m_iCapacite; }

private:
    // Copies n bytes of text as they are (no quote stripping).
    void CopieBrute(const char* pszTexte, int n);
    void AjouteBrut(const char* pszTexte, int n);
    void Libere();
    int Longueur() const;

    char* m_psz;
    int m_iCapacite;
    mutable int m_iLongueur;
};

// The text followed by the string: the text is assigned first (enclosing quotes stripped from it
// alone), then the string appended.
SCOPEPROBE_EXPORT CChaine operator+(const char* pszGauche, const CChaine& droite);
