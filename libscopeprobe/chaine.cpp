#include "chaine.h"

#include <climits>
#include <cstring>
#include <string>

namespace {
char g_szVide[1] = {0};

// True when p points into the block [debut, debut + taille).
bool DansBloc(const char* p, const char* debut, int taille)
{
    return p && taille > 0 && p >= debut && p < debut + taille;
}
} // namespace

char* const CChaine::cpszVide = g_szVide;

CChaine::CChaine() : m_psz(cpszVide), m_iCapacite(0), m_iLongueur(0) {}

CChaine::CChaine(const char* pszTexte) : CChaine() { *this = pszTexte; }

CChaine::CChaine(const CChaine& autre) : CChaine() { CopieExacte(autre); }

CChaine::~CChaine() { Libere(); }

void CChaine::Libere()
{
    if (m_iCapacite > 0 && m_psz != cpszVide)
        delete[] m_psz;
    m_psz = cpszVide;
    m_iCapacite = 0;
    m_iLongueur = 0;
}

int CChaine::Longueur() const
{
    if (m_iLongueur < 0)
        m_iLongueur = static_cast<int>(std::strlen(m_psz));
    return m_iLongueur;
}

int CChaine::GetLength() const { return Longueur(); }

void CChaine::AlloueChaine(int n)
{
    const int longueur = Longueur();
    if (m_iCapacite >= n)
        return;
    long long capacite = static_cast<long long>(m_iCapacite) * 3 / 2;
    if (capacite < n)
        capacite = n;
    capacite = capacite / 64 * 64 + 64;
    if (capacite > INT_MAX)
        capacite = INT_MAX;
    char* bloc = new char[static_cast<size_t>(capacite)];
    if (m_iCapacite == 0) {
        bloc[0] = 0;
        m_iLongueur = 0;
    } else {
        std::memcpy(bloc, m_psz, static_cast<size_t>(longueur) + 1);
        delete[] m_psz;
    }
    m_psz = bloc;
    m_iCapacite = static_cast<int>(capacite);
}

void CChaine::CopieBrute(const char* pszTexte, int n)
{
    if (n <= 0) {
        if (m_iCapacite > 0)
            m_psz[0] = 0;
        m_iLongueur = 0;
        return;
    }
    // The source may lie in this string's own buffer, which growing would free.
    if (DansBloc(pszTexte, m_psz, m_iCapacite)) {
        const std::string copie(pszTexte, static_cast<size_t>(n));
        CopieBrute(copie.data(), n);
        return;
    }
    if (m_iCapacite > 0)
        m_psz[0] = 0;
    m_iLongueur = 0;
    AlloueChaine(n + 1);
    std::memcpy(m_psz, pszTexte, static_cast<size_t>(n));
    m_psz[n] = 0;
    m_iLongueur = n;
}

void CChaine::AjouteBrut(const char* pszTexte, int n)
{
    if (n <= 0)
        return;
    if (DansBloc(pszTexte, m_psz, m_iCapacite)) {
        const std::string copie(pszTexte, static_cast<size_t>(n));
        AjouteBrut(copie.data(), n);
        return;
    }
    const int longueur = Longueur();
    AlloueChaine(longueur + n + 1);
    std::memcpy(m_psz + longueur, pszTexte, static_cast<size_t>(n));
    m_psz[longueur + n] = 0;
    m_iLongueur = longueur + n;
}

CChaine& CChaine::operator=(const char* pszTexte)
{
    if (!pszTexte || !*pszTexte) {
        CopieBrute(nullptr, 0);
        return *this;
    }
    const int n = static_cast<int>(std::strlen(pszTexte));
    if (n >= 2 && pszTexte[0] == '"' && pszTexte[n - 1] == '"')
        CopieBrute(pszTexte + 1, n - 2);
    else
        CopieBrute(pszTexte, n);
    return *this;
}

CChaine& CChaine::operator=(const CChaine& autre)
{
    if (this == &autre) {
        // Assignment strips one pair of enclosing quotes, also from the string's own text.
        const std::string copie(autre.m_psz);
        return *this = copie.c_str();
    }
    return *this = autre.m_psz;
}

CChaine& CChaine::operator=(char c)
{
    CopieBrute(&c, c ? 1 : 0);
    return *this;
}

CChaine& CChaine::operator+=(const char* pszTexte)
{
    if (pszTexte)
        AjouteBrut(pszTexte, static_cast<int>(std::strlen(pszTexte)));
    return *this;
}

CChaine& CChaine::operator+=(const CChaine& autre)
{
    AjouteBrut(autre.m_psz, autre.Longueur());
    return *this;
}

CChaine& CChaine::operator+=(char c)
{
    const int longueur = Longueur();
    if (c == 0) {
        if (m_iCapacite > 0)
            m_psz[longueur] = 0;
        return *this;
    }
    AlloueChaine(longueur + 2);
    m_psz[longueur] = c;
    m_psz[longueur + 1] = 0;
    m_iLongueur = longueur + 1;
    return *this;
}

CChaine CChaine::operator+(const char* pszTexte) const
{
    CChaine joint;
    joint.CopieBrute(m_psz, Longueur());
    joint += pszTexte;
    CChaine resultat;
    resultat = joint.m_psz;
    return resultat;
}

CChaine CChaine::operator+(const CChaine& autre) const
{
    CChaine resultat;
    resultat.CopieBrute(m_psz, Longueur());
    resultat += autre;
    return resultat;
}

CChaine operator+(const char* pszGauche, const CChaine& droite)
{
    CChaine resultat(pszGauche);
    resultat += droite;
    return resultat;
}

char& CChaine::operator[](int i)
{
    if (m_iCapacite == 0)
        return m_psz[0];
    if (i >= m_iCapacite)
        return m_psz[m_iCapacite - 1];
    return m_psz[i];
}

int CChaine::Find(const char* pszCherche, int iDebut) const
{
    const int longueur = Longueur();
    if (!pszCherche || iDebut < 0 || iDebut > longueur)
        return -1;
    const char* p = std::strstr(m_psz + iDebut, pszCherche);
    return p ? static_cast<int>(p - m_psz) : -1;
}

int CChaine::ReverseFind(char c) const
{
    for (int i = Longueur() - 1; i >= 0; --i)
        if (m_psz[i] == c)
            return i;
    return -1;
}

char* CChaine::GetBuffer(int n)
{
    // Always hand out an owned buffer: the shared empty text must never be filled.
    AlloueChaine(n < 1 ? 1 : n);
    m_iLongueur = -1;
    return m_psz;
}

CChaine CChaine::Left(int n) const
{
    CChaine resultat;
    if (n >= 1) {
        const int longueur = Longueur();
        resultat.CopieBrute(m_psz, n < longueur ? n : longueur);
    }
    return resultat;
}

CChaine CChaine::Mid(int iDebut, int iNombre) const
{
    CChaine resultat;
    const int longueur = Longueur();
    if (iDebut < 0 || iDebut >= longueur)
        return resultat;
    int reste = longueur - iDebut;
    if (iNombre >= 0 && iNombre < reste)
        reste = iNombre;
    resultat.CopieBrute(m_psz + iDebut, reste);
    return resultat;
}

CChaine CChaine::Right(int n) const
{
    const int longueur = Longueur();
    const int debut = longueur - n > 0 ? longueur - n : 0;
    return Mid(debut, n);
}

namespace {
bool EstBlanc(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
} // namespace

void CChaine::TrimRight()
{
    int longueur = Longueur();
    while (longueur > 0 && EstBlanc(m_psz[longueur - 1]))
        --longueur;
    if (m_iCapacite > 0)
        m_psz[longueur] = 0;
    m_iLongueur = longueur;
}

void CChaine::TrimRight(char* pszTexte)
{
    if (!pszTexte)
        return;
    size_t longueur = std::strlen(pszTexte);
    while (longueur > 0 && EstBlanc(pszTexte[longueur - 1]))
        pszTexte[--longueur] = 0;
}

void CChaine::Attach(char* pszTexte)
{
    Libere();
    if (!pszTexte || pszTexte == cpszVide)
        return;
    m_psz = pszTexte;
    m_iLongueur = static_cast<int>(std::strlen(pszTexte));
    m_iCapacite = m_iLongueur + 1;
}
