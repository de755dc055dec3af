// A stand-in report generator for the tests: two languages; CreateReport writes its arguments and
// whether both pictures were readable PNG files to the file that FAKEREPORT_OUT names, and returns
// FAKEREPORT_RESULT (default 0).
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
bool EstPng(const char* chemin)
{
    FILE* f = std::fopen(chemin, "rb");
    if (!f)
        return false;
    unsigned char entete[8] = {};
    const bool ok = std::fread(entete, 1, 8, f) == 8 && std::memcmp(entete, "\x89PNG\r\n\x1a\n", 8) == 0;
    std::fclose(f);
    return ok;
}
} // namespace

extern "C" {
__attribute__((visibility("default"))) int GetNumLanguages() { return 2; }
__attribute__((visibility("default"))) const char* GetLanguage(int i) { return i == 0 ? "English" : "Deutsch"; }
__attribute__((visibility("default"))) int CreateReport(const char* t1, const char* langue, const char* resultat,
                                                        const char* xml, const char* basse, const char* haute, int n,
                                                        const char* t2)
{
    if (const char* sortie = std::getenv("FAKEREPORT_OUT")) {
        if (FILE* f = std::fopen(sortie, "w")) {
            std::fprintf(f, "t1=%s\nlangue=%s\nresultat=%d\nxml=%s\nbasse=%s\nhaute=%s\npng=%d%d\nn=%d\nt2=%s\n", t1,
                         langue ? langue : "(null)", resultat ? int(std::strlen(resultat)) : -1, xml, basse, haute,
                         EstPng(basse), EstPng(haute), n, t2);
            std::fclose(f);
        }
    }
    const char* r = std::getenv("FAKEREPORT_RESULT");
    return r ? std::atoi(r) : 0;
}
}
