// Update information as the update server publishes it: the input is update.info, and after a
// line "--" the SHA-256 file of the package. The update thread reads them as it does on the
// instrument, checking the offered version (no "--") or fetching, checking and unpacking the
// package. The outside programs it runs are stand-ins inside this target (starting a process
// for each would make the target too slow to fuzz): "wget" copies from a private server folder,
// "sync" does nothing, "7za" lists a package of one small file and marks the package unpacked.
// Nothing may crash, and a package whose checksum does not match is never unpacked.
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
    fuzzQtSetUp("fuzz_updateinfo");
    folder = new QTemporaryDir;
    QDir().mkpath(at("server"));
    QDir().mkpath(at("stick"));
    writeFile(at("server/package"), "package");
    qputenv("INSTR_TIME_SCALE", "1000");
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
        // wget -nv -P <folder> -- <url>: the file of the URL's last part, or the package for any
        // other name.
        const QString name = arguments.at(4).section(QLatin1Char('/'), -1);
        const QString source = QFile::exists(at("server/") + name) ? at("server/") + name : at("server/package");
        QFile::remove(arguments.at(2) + QLatin1Char('/') + name);
        if (name.isEmpty() || !QFile::copy(source, arguments.at(2) + QLatin1Char('/') + name))
            result.exitCode = 8;
    } else if (program == QLatin1String("7za") && arguments.value(0) == QLatin1String("l")) {
        result.standardOutput = "Path = package.7z\nType = 7z\n\n----------\nPath = image\nSize = 7\n";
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
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const int split = bytes.indexOf("\n--\n");
    writeFile(at("server/update.info"), split < 0 ? bytes : bytes.left(split));
    QFile::remove(at("server/package.7z.sha256"));
    if (split >= 0)
        writeFile(at("server/package.7z.sha256"), bytes.mid(split + 4));
    QFile::remove(at("server/unpacked"));

    DevSoftwareUpdateThread::Settings settings;
    settings.serverUrl = QStringLiteral("http://update.invalid/instrument/");
    settings.infoFile = QStringLiteral("update.info");
    settings.packageName = QStringLiteral("package.7z");
    settings.runningVersion = QStringLiteral("V1.2.3");
    DevSoftwareUpdateThread thread(at("stick"), split < 0 ? QStringLiteral("DEV_SW_CHECK") : QStringLiteral("DEV_SW_UPDATE"),
                                   settings);
    thread.start();
    thread.wait();
    // The stand-in package "package" has one SHA-256 sum; nothing else may unpack it.
    if (QFile::exists(at("server/unpacked"))
        && !bytes.mid(split + 4).toLower().contains("bc4a71180870f7945155fbb02f4b0a2e3faa2a62d6d31b7039013055ed19869a"))
        __builtin_trap();
    return 0;
}
