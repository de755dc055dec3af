// Fuzz target: the tuning-table readers on an arbitrary "Sensitivity.xml". The input is written
// as that file into a private configuration directory, then both readers parse it with keys that
// fit typical entries (a pattern microscope, "Custom" kind) and every sensitivity level.
#include "runtime/configlocation.h"
#include "fuzz_common.h"
#include "defects/sensitivity.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string &ConfigDirectory()
{
    static std::string directory;
    if (directory.empty()) {
        char pattern[] = "/tmp/fuzz_sensitivity.XXXXXX";
        const char *made = mkdtemp(pattern);
        if (!made)
            std::abort();
        directory = std::string(made) + "/";
        SetConfigLocation(directory.c_str());
    }
    return directory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quietStdout();
    const std::string path = ConfigDirectory() + "Sensitivity.xml";
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
    const double levels[3] = {0.0, 0.5, 1.0};
    for (double level : levels) {
        CParseSensitivity fiber("USB2", "Tarsel-B", "High", "Custom", "MT9V022", level, level, 1.0 - level, level);
        CParseBallLensSensitivity lens("USB2", "PELK", "Low", "Ball Lens", "", level);
        (void)fiber;
        (void)lens;
    }
    return 0;
}
