// Probe answers and capture-file information blocks parsed as flat XML, plain and compact: the
// parser must end inside the text, and both renderings of whatever tree it built must work.
#include "simplexml.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string texte(reinterpret_cast<const char *>(data), size);
    CSimpleXml e;
    const char *fin = e.InsertXml(texte.c_str());
    if (fin < texte.c_str() || fin > texte.c_str() + texte.size())
        __builtin_trap();
    e.GetChaineXml(0);
    CSimpleXml relu;
    relu.InsertXml(e.GetChaineCompacte().GetTexte());
    return 0;
}
