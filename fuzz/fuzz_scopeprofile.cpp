// An inspection profile (".pro") as the microscope program finds it in its profile folder: the
// input is the file, read for its name and fibre kind. Nothing may crash or leak.
#include "fuzz_common.h"
#include "profilereader.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include "fuzz_tempfolder.h"
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir *root = nullptr;
    if (!root) {
        quietStdout();
        fuzzTempFolderMake();
        root = new QTemporaryDir;
        qputenv("INSTR_ROOT", root->path().toLocal8Bit());
    }
    QFile file(root->filePath(QStringLiteral("fuzz.pro")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        __builtin_trap();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    ProfileReader reader(QStringLiteral("/"));
    (void)reader.readProfile(QStringLiteral("fuzz.pro"));
    return 0;
}
