// The technical listing of `7za l -slt` as the software update reads it before it unpacks a
// package: the bytes are the listing 7za prints. The update thread runs as on the instrument
// with a package that matches its checksum; the outside programs are stand-ins inside this
// target (see fuzz_update.h): "wget" copies from a private server folder, "sync" does
// nothing, "7za l" prints the input and "7za e" marks the package unpacked. A package is
// unpacked only when the listing has its entries (after a line of dashes) and their sizes add
// up to no more than 1 GiB; nothing may crash.
#include "fuzz_update.h"

#include <QByteArray>
#include <cstdint>

using namespace fuzzupdate;

namespace {
QByteArray listing;

// What the listing allows, read independently of the update: entries after the first line of
// dashes, each "Size = " a number, all of them together at most 1 GiB.
bool listingAllowsUnpacking(const QByteArray &text)
{
    bool entries = false;
    quint64 total = 0;
    for (const QByteArray &line : text.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("----------")) {
            entries = true;
            continue;
        }
        if (!entries || !trimmed.startsWith("Size = "))
            continue;
        bool number = false;
        const quint64 size = trimmed.mid(7).trimmed().toULongLong(&number);
        if (!number || size > (quint64(1) << 30) - total)
            return false;
        total += size;
    }
    return entries;
}
} // namespace

// The outside programs of the update, run in this process; "7za l" prints the input.
CommandResult CommandRunner::run(const QString &program, const QStringList &arguments, int, const QByteArray &,
                                 const QString &)
{
    return fuzzupdate::run(program, arguments, listing);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!folder()) {
        setUp("fuzz_7zalist");
        fuzzWriteFile(at("server/update.info"), "[version]\nV1.2.4\n[name]\npackage.7z\n");
        fuzzWriteFile(at("server/package.7z.sha256"),
                  "bc4a71180870f7945155fbb02f4b0a2e3faa2a62d6d31b7039013055ed19869a  package.7z\n");
    }
    if (size > 65536)
        return 0;
    listing = QByteArray(reinterpret_cast<const char *>(data), int(size));
    if (runUpdate(QStringLiteral("DEV_SW_UPDATE")) && !listingAllowsUnpacking(listing))
        __builtin_trap();
    return 0;
}
