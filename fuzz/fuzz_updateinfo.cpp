// Update information as the update server publishes it: the input is update.info, and after a
// line "--" the SHA-256 file of the package. The update thread reads them as it does on the
// instrument, checking the offered version (no "--") or fetching, checking and unpacking the
// package. The outside programs it runs are stand-ins inside this target (starting a process
// for each would make the target too slow to fuzz): "wget" copies from a private server folder,
// "sync" does nothing, "7za" lists a package of one small file and marks the package unpacked.
// Nothing may crash, and a package whose checksum does not match is never unpacked.
#include "fuzz_update.h"

#include <QByteArray>
#include <QFile>
#include <cstdint>

using namespace fuzzupdate;

// The outside programs of the update, run in this process; "7za l" lists a package of one
// small file.
CommandResult CommandRunner::run(const QString &program, const QStringList &arguments, int, const QByteArray &,
                                 const QString &)
{
    return fuzzupdate::run(program, arguments, "Path = package.7z\nType = 7z\n\n----------\nPath = image\nSize = 7\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!folder())
        setUp("fuzz_updateinfo");
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const int split = bytes.indexOf("\n--\n");
    fuzzWriteFile(at("server/update.info"), split < 0 ? bytes : bytes.left(split));
    QFile::remove(at("server/package.7z.sha256"));
    if (split >= 0)
        fuzzWriteFile(at("server/package.7z.sha256"), bytes.mid(split + 4));
    const bool unpacked = runUpdate(split < 0 ? QStringLiteral("DEV_SW_CHECK") : QStringLiteral("DEV_SW_UPDATE"));
    // The stand-in package "package" has one SHA-256 sum; nothing else may unpack it.
    if (unpacked && !bytes.mid(split + 4).toLower().contains("bc4a71180870f7945155fbb02f4b0a2e3faa2a62d6d31b7039013055ed19869a"))
        __builtin_trap();
    return 0;
}
