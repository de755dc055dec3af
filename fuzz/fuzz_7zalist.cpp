// The technical listing of `7za l -slt` as the software update reads it before it unpacks a
// package: the bytes are the listing 7za prints. The update thread runs as on the instrument
// with a package that matches its checksum; the outside programs are stand-ins inside this
// target (see fuzz_updateinfo): "wget" copies from a private server folder, "sync" does
// nothing, "7za l" prints the input and "7za e" marks the package unpacked. A package is
// unpacked only when the listing has its entries (after a line of dashes) and their sizes add
// up to no more than 1 GiB; nothing may crash.
#include "commandrunner.h"
#include "fuzz_qt.h"
#include "softwareupdatethread.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

namespace {
QTemporaryDir *folder = nullptr;
QByteArray listing;

QString at(const char *relative)
{
    return folder->filePath(QString::fromLatin1(relative));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        __builtin_trap();
    file.write(bytes);
    file.close();
}

void setUp()
{
    fuzzQtSetUp("fuzz_7zalist");
    static QTemporaryDir dir;
    folder = &dir;
    QDir().mkpath(at("server"));
    QDir().mkpath(at("stick"));
    writeFile(at("server/package"), "package");
    writeFile(at("server/update.info"), "[version]\nV1.2.4\n[name]\npackage.7z\n");
    writeFile(at("server/package.7z.sha256"),
              "bc4a71180870f7945155fbb02f4b0a2e3faa2a62d6d31b7039013055ed19869a  package.7z\n");
    qputenv("INSTR_TIME_SCALE", "1000");
}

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

// The outside programs of the update, run in this process.
CommandResult CommandRunner::run(const QString &program, const QStringList &arguments, int, const QByteArray &,
                                 const QString &)
{
    CommandResult result;
    result.started = true;
    result.exitCode = 0;
    if (program == QLatin1String("wget") && arguments.size() == 5) {
        const QString name = arguments.at(4).section(QLatin1Char('/'), -1);
        const QString source = QFile::exists(at("server/") + name) ? at("server/") + name : at("server/package");
        QFile::remove(arguments.at(2) + QLatin1Char('/') + name);
        if (name.isEmpty() || !QFile::copy(source, arguments.at(2) + QLatin1Char('/') + name))
            result.exitCode = 8;
    } else if (program == QLatin1String("7za") && arguments.value(0) == QLatin1String("l")) {
        result.standardOutput = listing;
    } else if (program == QLatin1String("7za") && arguments.value(0) == QLatin1String("e")) {
        writeFile(at("server/unpacked"), QByteArray());
    } else if (program != QLatin1String("sync")) {
        result.started = false;
        result.exitCode = -1;
    }
    return result;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!folder)
        setUp();
    if (size > 65536)
        return 0;
    listing = QByteArray(reinterpret_cast<const char *>(data), int(size));
    QFile::remove(at("server/unpacked"));

    DevSoftwareUpdateThread::Settings settings;
    settings.serverUrl = QStringLiteral("http://update.invalid/instrument/");
    settings.infoFile = QStringLiteral("update.info");
    settings.packageName = QStringLiteral("package.7z");
    settings.runningVersion = QStringLiteral("V1.2.3");
    DevSoftwareUpdateThread thread(at("stick"), QStringLiteral("DEV_SW_UPDATE"), settings);
    thread.start();
    thread.wait();
    if (QFile::exists(at("server/unpacked")) && !listingAllowsUnpacking(listing))
        __builtin_trap();
    return 0;
}
