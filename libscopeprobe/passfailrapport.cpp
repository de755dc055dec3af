#include "passfailrapport.h"

#include "environnement.h"
#include "simplexml.h"

#include "instrroot.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <libintl.h>
#include <png.h>
#include <unistd.h>
#include <vector>

const char* const CPassFailRapport::kCheminBibliotheque = "/brellis/release/lib/libquillpress.so";

namespace {
typedef int (*tGetNumLanguages)();
typedef const char* (*tGetLanguage)(int);
typedef int (*tCreateReport)(const char*, const char*, const char*, const char*, const char*, const char*, int,
                             const char*);

void Copie(CChaine& cible, const char* texte)
{
    cible.CopieExacte(CChaine());
    if (texte)
        cible += texte;
}
} // namespace

CPassFailRapport::CPassFailRapport()
{
    const QByteArray chemin = InstrumentRoot::path(QString::fromLatin1(kCheminBibliotheque)).toLocal8Bit();
    m_pBibliotheque = dlopen(chemin.constData(), RTLD_NOW);
    m_Langues.push_back(CChaine(dgettext("libMicroscope", "same as system")));
    if (!m_pBibliotheque)
        return;
    auto nombre = reinterpret_cast<tGetNumLanguages>(GetFunction("GetNumLanguages"));
    if (!nombre)
        return;
    const int n = nombre();
    auto langue = reinterpret_cast<tGetLanguage>(GetFunction("GetLanguage"));
    // A generator that claims more languages than a list could hold is not believed past that.
    for (int i = 0; langue && i < n && i < 1000; ++i) {
        const char* texte = langue(i);
        m_Langues.push_back(CChaine(texte ? texte : ""));
    }
}

CPassFailRapport::~CPassFailRapport()
{
    if (m_pBibliotheque)
        dlclose(m_pBibliotheque);
}

void* CPassFailRapport::GetFunction(const char* pszNom)
{
    if (!m_pBibliotheque || !pszNom)
        return nullptr;
    void* f = dlsym(m_pBibliotheque, pszNom);
    if (!f) {
        std::printf("Fonction %s non trouvee\r\n", pszNom);
        std::fflush(stdout);
    }
    return f;
}

CChaine CPassFailRapport::GetRapportListeLangue(int i) const
{
    CChaine texte;
    if (i >= 0 && i < m_Langues.size())
        texte.CopieExacte(m_Langues[i]);
    return texte;
}

void CPassFailRapport::SetConfigRapport(const tParamRapport* p)
{
    if (!p)
        return;
    Copie(m_chLangue, p->pszLangue);
    Copie(m_chTexte1, p->pszTexte1);
    Copie(m_chTexte2, p->pszTexte2);
    Copie(m_chXmlRapport, p->pszXmlRapport);
    m_nNombre = p->nNombre;
}

bool CPassFailRapport::SauvegardeImagePng(const char* pszChemin, const unsigned char* pRGB, int w, int h)
{
    if (!pszChemin || !pRGB || w <= 0 || h <= 0)
        return false;
    const CChaine chemin = Utf8ToLocale(CChaine(pszChemin));
    FILE* f = std::fopen(chemin, "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> lignes(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        lignes[size_t(y)] = const_cast<png_bytep>(pRGB + size_t(y) * w * 3);
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(chemin);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, lignes.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

bool CPassFailRapport::ExecuteRapport(const unsigned char* pBasse, const unsigned char* pHaute, int w, int h,
                                      const char* pszResultat)
{
    auto creer = reinterpret_cast<tCreateReport>(GetFunction("CreateReport"));
    if (!creer)
        return false;
    // The pictures go to a directory of this report only (fixed names in a shared directory could
    // be raced or replaced by another user).
    const char* tmp = std::getenv("TMPDIR");
    std::string modele = std::string(tmp && *tmp ? tmp : "/tmp") + "/PfReportXXXXXX";
    if (!mkdtemp(&modele[0]))
        return false;
    const std::string basse = modele + "/TmpPfReportLow.png", haute = modele + "/TmpPfReportHigh.png";
    bool resultat = false;
    if (SauvegardeImagePng(basse.c_str(), pBasse, w, h) && SauvegardeImagePng(haute.c_str(), pHaute, w, h)) {
        const char* langue =
            !m_chLangue.IsEmpty() && std::strcmp(m_chLangue, m_Langues[0]) != 0 ? m_chLangue.GetTexte() : nullptr;
        CSimpleXml xml;
        xml.InsertXml(m_chXmlRapport);
        if (CSimpleXml* direction = xml.ChercheEntree("Direction")) {
            CChaine traduit(gettext(direction->GetValeur()));
            CSimpleXml remplace(direction->GetNom(), direction->GetAttributs(), traduit);
            *direction = remplace;
        }
        const CChaine& texteXml = xml.GetChaineXml(2);
        resultat = creer(m_chTexte1, langue, pszResultat ? pszResultat : "", texteXml, basse.c_str(), haute.c_str(),
                         m_nNombre, m_chTexte2) == 0;
    }
    std::remove(basse.c_str());
    std::remove(haute.c_str());
    ::rmdir(modele.c_str());
    return resultat;
}
