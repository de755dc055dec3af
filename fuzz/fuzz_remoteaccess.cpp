// The remote access settings (/norv/datafs/settings/remote_access.conf, an INI file) as every
// measurement program reads them for the words of its protected commands: the input is the file
// as a program finds it (edited by hand, cut short, not text at all). Nothing may crash, and the
// words read are the same each time the same file is read.
#include "fuzz_qt.h"
#include "measapp.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir &root = fuzzRoot("fuzz_remoteaccess", "norv/datafs/settings");
    const QString path = root.filePath(QStringLiteral("norv/datafs/settings/remote_access.conf"));
    fuzzWriteFile(path, QByteArray(reinterpret_cast<const char *>(data), int(size)));
    const QString reset = MeasApp::calibrationResetWord();
    const QString lock = MeasApp::lockOverrideWord();
    if (MeasApp::calibrationResetWord() != reset || MeasApp::lockOverrideWord() != lock)
        __builtin_trap();
    return 0;
}
