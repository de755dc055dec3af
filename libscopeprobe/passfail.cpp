#include "passfail.h"

#include "sondeinterne.h"

#include "instrroot.h"

#include <cstdint>
#include <cstdio>
#include <dlfcn.h>

const char* const CPassFail::kCheminBibliotheque = "/norv/lib/libFerrulix.so";

namespace {
typedef intptr_t (*tSetConfigLocation)(const char*);
typedef int (*tLoadProfile)(const char*);
typedef int (*tGetProfileValue)(const char*, char*, int);
typedef int (*tGetProfileZoneValue)(intptr_t, const char*, char*, int);

// Copies a text exactly (a configuration text keeps its quotes).
void Copie(CChaine& cible, const char* texte)
{
    CChaine brut;
    cible.CopieExacte(brut);
    cible += texte;
}
} // namespace

CPassFail::CPassFail()
{
    m_chCheminProfil = "PLEASE SEND ME A PROFILE FILE";
    m_chRepertoireConfig = "/brellis/storage/Scope/PassFail/";
    const QByteArray chemin = InstrumentRoot::path(QString::fromLatin1(kCheminBibliotheque)).toLocal8Bit();
    m_pBibliotheque = dlopen(chemin.constData(), RTLD_NOW);
    const char* erreur = dlerror();
    if (CSondeOrbisk::TraceActive(30)) {
        qDebug().noquote() << "Flag30: CPassFail::Konstruktor(): Opening Library \"Ferrulix\""
                           << (m_pBibliotheque ? "succeeded." : "failed.");
        qDebug().noquote() << "Flag30: CPassFail::Konstruktor(): dlerror() returns:" << (erreur ? erreur : "\"No error\"");
    }
    EnvoieRepertoireConfig();
}

CPassFail::~CPassFail()
{
    if (m_pBibliotheque)
        dlclose(m_pBibliotheque);
}

void* CPassFail::GetFunction(const char* pszNom)
{
    if (!m_pBibliotheque || !pszNom)
        return nullptr;
    void* fonction = dlsym(m_pBibliotheque, pszNom);
    if (!fonction)
        std::printf("Fonction %s non trouvee\r\n", pszNom);
    return fonction;
}

void CPassFail::EnvoieRepertoireConfig()
{
    if (auto f = reinterpret_cast<tSetConfigLocation>(GetFunction("PassFailAPI_SetConfigLocation")))
        f(m_chRepertoireConfig);
}

void CPassFail::SetConfigPassFail(const tParamTest* pParam)
{
    if (!pParam)
        return;
    Copie(m_chRepertoireConfig, pParam->pszRepertoireConfig);
    Copie(m_chCheminProfil, pParam->pszCheminProfil);
    Copie(m_chLabelProfil, pParam->pszLabel);
    Copie(m_chModeleSonde, pParam->pszModeleSonde);
    EnvoieRepertoireConfig();
}

int CPassFail::LoadProfile()
{
    auto f = reinterpret_cast<tLoadProfile>(GetFunction("PassFailAPI_LoadProfile"));
    if (!f)
        return 0;
    // The profile is named by its instrument path (as the result documents give it) and read
    // below the instrument root.
    const QByteArray chemin = InstrumentRoot::path(QString::fromLocal8Bit(m_chCheminProfil.GetTexte())).toLocal8Bit();
    const int r = f(chemin.constData());
    TRACE(14) << "CPassFail::LoadProfile(): Loading profile:" << "\"" << m_chCheminProfil.GetTexte() << "\""
              << "returned:" << (r ? "\"true\"" : "\"false\"");
    return r;
}

CChaine CPassFail::GetProfileValue(const char* pszCle)
{
    CChaine resultat;
    auto f = reinterpret_cast<tGetProfileValue>(GetFunction("PassFailAPI_GetProfileValue"));
    if (!f)
        return resultat;
    char* tampon = resultat.GetBuffer(128);
    tampon[0] = 0;
    f(pszCle, tampon, 128);
    tampon[127] = 0;
    resultat.GetLength();
    return resultat;
}

CChaine CPassFail::GetProfileZoneValue(int nZone, const char* pszCle)
{
    CChaine resultat;
    auto f = reinterpret_cast<tGetProfileZoneValue>(GetFunction("PassFailAPI_GetProfileZoneValue"));
    if (!f)
        return resultat;
    char* tampon = resultat.GetBuffer(128);
    tampon[0] = 0;
    f(nZone, pszCle, tampon, 128);
    tampon[127] = 0;
    resultat.GetLength();
    return resultat;
}
