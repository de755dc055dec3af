#include "simplexml.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

bool EstBlancXml(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// A scratch text of n bytes: on the stack up to 100 bytes, on the heap beyond.
class Tampon {
public:
    explicit Tampon(size_t n) : m_p(n <= sizeof(m_pile) ? m_pile : new char[n]) {}
    ~Tampon()
    {
        if (m_p != m_pile)
            delete[] m_p;
    }
    Tampon(const Tampon&) = delete;
    Tampon& operator=(const Tampon&) = delete;
    char* get() { return m_p; }

private:
    char m_pile[101];
    char* m_p;
};

// Copies [debut, fin) into a scratch text, trailing white space removed.
void CopieTexte(const char* debut, const char* fin, Tampon& tampon)
{
    size_t n = static_cast<size_t>(fin - debut);
    while (n > 0 && EstBlancXml(debut[n - 1]))
        --n;
    std::memcpy(tampon.get(), debut, n);
    tampon.get()[n] = 0;
}

// The '>' that closes the tag opened at p ('<'), counting nested pairs; null at the end of text.
const char* FinDeBalise(const char* p)
{
    int imbrication = 0;
    for (++p; *p; ++p) {
        if (*p == '<') {
            ++imbrication;
        } else if (*p == '>') {
            if (imbrication == 0)
                return p;
            --imbrication;
        }
    }
    return nullptr;
}

void Indente(CChaine& sortie, int n)
{
    for (int i = 0; i < n; ++i)
        sortie += ' ';
}

} // namespace

CSimpleXml::CSimpleXml() = default;

CSimpleXml::CSimpleXml(const char* pszNom, const char* pszAttributs, const char* pszValeur)
{
    m_chNom = pszNom;
    m_chAttributs = pszAttributs;
    m_chValeur = pszValeur;
}

CSimpleXml::CSimpleXml(const CSimpleXml& autre)
    : m_chNom(autre.m_chNom), m_chAttributs(autre.m_chAttributs), m_chValeur(autre.m_chValeur),
      m_Entrees(autre.m_Entrees), m_Speciaux(autre.m_Speciaux)
{
}

CSimpleXml& CSimpleXml::operator=(const CSimpleXml& autre)
{
    if (this == &autre)
        return *this;
    // Copy first: the other element may be one of this element's descendants.
    CSimpleXml copie(autre);
    m_chNom.CopieExacte(copie.m_chNom);
    m_chAttributs.CopieExacte(copie.m_chAttributs);
    m_chValeur.CopieExacte(copie.m_chValeur);
    m_Entrees = copie.m_Entrees;
    m_Speciaux = copie.m_Speciaux;
    return *this;
}

CSimpleXml::~CSimpleXml() = default;

CSimpleXml& CSimpleXml::Add(const char* pszNom, const char* pszAttributs, const char* pszValeur)
{
    m_Entrees.push_back(CSimpleXml(pszNom, pszAttributs, pszValeur));
    return m_Entrees.back();
}

void CSimpleXml::AddSpecial(const char* pszTexte)
{
    m_Speciaux.push_back(CSimpleXml(pszTexte, nullptr, nullptr));
}

CSimpleXml* CSimpleXml::GetEntree(int i)
{
    assert(i >= 0 && i < m_Entrees.size());
    if (i < 0 || i >= m_Entrees.size())
        std::abort();
    return &m_Entrees[i];
}

const CChaine& CSimpleXml::GetSpecial(int i) const
{
    assert(i >= 0 && i < m_Speciaux.size());
    if (i < 0 || i >= m_Speciaux.size())
        std::abort();
    return m_Speciaux[i].m_chNom;
}

CSimpleXml* CSimpleXml::ChercheEntree(const char* pszNom, int& iDepuis)
{
    if (!pszNom)
        pszNom = "";
    for (int i = iDepuis < 0 ? 0 : iDepuis; i < m_Entrees.size(); ++i) {
        if (std::strcmp(m_Entrees[i].m_chNom.GetTexte(), pszNom) == 0) {
            iDepuis = i;
            return &m_Entrees[i];
        }
    }
    return nullptr;
}

CSimpleXml* CSimpleXml::ChercheEntree(const char* pszNom)
{
    int i = 0;
    return ChercheEntree(pszNom, i);
}

void CSimpleXml::ValeurToXml(const char* pszTexte, CChaine& sortie)
{
    if (!pszTexte || !*pszTexte)
        return;
    const size_t longueur = std::strlen(pszTexte);
    Tampon tampon(longueur * 6 + 1);
    char* q = tampon.get();
    for (const char* p = pszTexte; *p; ++p) {
        const char* entite = nullptr;
        switch (*p) {
        case '"': entite = "&quot;"; break;
        case '&': entite = "&amp;"; break;
        case '\'': entite = "&apos;"; break;
        case '<': entite = "&lt;"; break;
        case '>': entite = "&gt;"; break;
        default: *q++ = *p; continue;
        }
        const size_t n = std::strlen(entite);
        std::memcpy(q, entite, n);
        q += n;
    }
    *q = 0;
    sortie += tampon.get();
}

char* CSimpleXml::XmlToValeur(const char* pszTexte)
{
    if (!pszTexte || !*pszTexte)
        return nullptr;
    static const struct {
        const char* entite;
        char caractere;
    } kEntites[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'}};
    char* resultat = new char[std::strlen(pszTexte) + 1];
    char* q = resultat;
    for (const char* p = pszTexte; *p;) {
        bool remplace = false;
        if (*p == '&') {
            for (const auto& e : kEntites) {
                const size_t n = std::strlen(e.entite);
                if (std::strncmp(p, e.entite, n) == 0) {
                    *q++ = e.caractere;
                    p += n;
                    remplace = true;
                    break;
                }
            }
        }
        if (!remplace)
            *q++ = *p++;
    }
    *q = 0;
    return resultat;
}

CChaine& CSimpleXml::GetChaineXml(int iIndentation)
{
    m_chSortie = "";
    for (int i = 0; i < m_Speciaux.size(); ++i) {
        Indente(m_chSortie, iIndentation);
        m_chSortie += '<';
        m_chSortie += m_Speciaux[i].m_chNom;
        m_chSortie += ">\n";
    }
    const bool contenu = !m_chValeur.IsEmpty() || m_Entrees.size() > 0;
    if (!m_chNom.IsEmpty()) {
        Indente(m_chSortie, iIndentation);
        m_chSortie += '<';
        m_chSortie += m_chNom;
        if (!m_chAttributs.IsEmpty()) {
            m_chSortie += ' ';
            m_chSortie += m_chAttributs;
        }
        if (contenu) {
            m_chSortie += '>';
            ValeurToXml(m_chValeur, m_chSortie);
        } else {
            m_chSortie += "/>";
        }
    }
    CChaine enfants;
    for (int i = 0; i < m_Entrees.size(); ++i)
        enfants += m_Entrees[i].GetChaineXml(iIndentation + 2);
    if (!enfants.IsEmpty()) {
        m_chSortie += '\n';
        m_chSortie += enfants;
        Indente(m_chSortie, iIndentation);
    }
    if (m_chNom.IsEmpty())
        return m_chSortie;
    if (contenu) {
        m_chSortie += "</";
        m_chSortie += m_chNom;
        m_chSortie += '>';
    }
    m_chSortie += '\n';
    return m_chSortie;
}

CChaine& CSimpleXml::GetChaineCompacte(CSimpleXml* pDictionnaire)
{
    if (!pDictionnaire) {
        pDictionnaire = this;
        m_Dictionnaire.clear();
    }
    m_chSortie = "";
    for (int i = 0; i < m_Speciaux.size(); ++i) {
        m_chSortie += '<';
        m_chSortie += m_Speciaux[i].m_chNom;
        m_chSortie += '>';
    }
    if (!m_chNom.IsEmpty()) {
        m_chSortie += '<';
        pDictionnaire->CompacteBalise(m_chNom, m_chSortie);
        if (!m_chAttributs.IsEmpty()) {
            m_chSortie += ' ';
            pDictionnaire->CompacteBalise(m_chAttributs, m_chSortie);
        }
        m_chSortie += '>';
        ValeurToXml(m_chValeur, m_chSortie);
    }
    for (int i = 0; i < m_Entrees.size(); ++i)
        m_chSortie += m_Entrees[i].GetChaineCompacte(pDictionnaire);
    if (!m_chNom.IsEmpty())
        m_chSortie += "</>";
    return m_chSortie;
}

void CSimpleXml::CompacteBalise(const char* pszBalise, CChaine& sortie)
{
    if (!pszBalise)
        pszBalise = "";
    char code[16];
    for (int i = m_Dictionnaire.size() - 1; i >= 0; --i) {
        if (std::strcmp(m_Dictionnaire[i].GetTexte(), pszBalise) == 0) {
            std::snprintf(code, sizeof code, "%d", i);
            sortie += code;
            return;
        }
    }
    std::snprintf(code, sizeof code, "%d", m_Dictionnaire.size());
    m_Dictionnaire.push_back(CChaine());
    m_Dictionnaire.back() = pszBalise;
    sortie += code;
    sortie += pszBalise;
}

const char* CSimpleXml::DeCompacteBalise(const char* pszCode)
{
    if (!pszCode || *pszCode < '0' || *pszCode > '9')
        return pszCode;
    const char* p = pszCode;
    long n = 0;
    while (*p >= '0' && *p <= '9') {
        if (n < 1000000000L)
            n = n * 10 + (*p - '0');
        ++p;
    }
    if (n < m_Dictionnaire.size())
        return m_Dictionnaire[static_cast<int>(n)].GetTexte();
    m_Dictionnaire.push_back(CChaine());
    m_Dictionnaire.back() = p;
    return m_Dictionnaire.back().GetTexte();
}

const char* CSimpleXml::InsertXml(const char* pszTexte, CSimpleXml* pDictionnaire)
{
    return InsertXml(pszTexte, pDictionnaire, 0);
}

const char* CSimpleXml::InsertXml(const char* pszTexte, CSimpleXml* pDictionnaire, int iProfondeur)
{
    if (!pDictionnaire) {
        pDictionnaire = this;
        m_Dictionnaire.clear();
    }
    m_Entrees.clear();
    m_Speciaux.clear();
    if (!pszTexte)
        return pszTexte;
    const char* p = pszTexte;
    const char* const fin = pszTexte + std::strlen(pszTexte);
    for (;;) {
        p = std::strchr(p, '<');
        if (!p)
            return fin;
        const char* fermeture = FinDeBalise(p);
        if (!fermeture)
            return fin;
        const bool autoFermee = fermeture - 1 > p && fermeture[-1] == '/';
        Tampon balise(static_cast<size_t>(fermeture - p) + 1);
        CopieTexte(p + 1, autoFermee ? fermeture - 1 : fermeture, balise);
        const char* apres = fermeture + 1;
        if (balise.get()[0] == '!' || balise.get()[0] == '?') {
            if (std::strncmp(balise.get(), "?xml ", 5) != 0)
                AddSpecial(balise.get());
            p = apres;
            continue;
        }
        char* texte = balise.get();
        char* blanc = texte;
        while (*blanc && !EstBlancXml(*blanc))
            ++blanc;
        const char* attributs = "";
        if (*blanc) {
            *blanc = 0;
            attributs = blanc + 1;
        }
        m_chNom = pDictionnaire->DeCompacteBalise(texte);
        m_chAttributs = pDictionnaire->DeCompacteBalise(attributs);
        if (autoFermee)
            return apres;

        const char* suivant = std::strchr(apres, '<');
        if (!suivant)
            return apres;
        {
            Tampon valeur(static_cast<size_t>(suivant - apres) + 1);
            CopieTexte(apres, suivant, valeur);
            std::unique_ptr<char[]> texteValeur(XmlToValeur(valeur.get()));
            m_chValeur = texteValeur.get();
        }
        p = suivant;
        while (p[1] != '/') {
            if (iProfondeur + 1 >= kProfondeurMax)
                return fin;
            m_Entrees.push_back(CSimpleXml());
            p = m_Entrees.back().InsertXml(p, pDictionnaire, iProfondeur + 1);
            p = std::strchr(p, '<');
            if (!p)
                return fin;
        }
        const char* finFermeture = FinDeBalise(p);
        return finFermeture ? finFermeture + 1 : fin;
    }
}
