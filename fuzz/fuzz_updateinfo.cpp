// Update information as the update server publishes it: the input is update.info, and after a
// line "--" the SHA-256 file of the package. The update thread reads them as it does on the
// instrument, checking the offered version (no "--") or fetching, checking and unpacking the
// package. The outside programs it runs are stand-ins in a private folder put first on PATH:
// "wget" copies from a private server folder, "sync" and "7za" do nothing. Nothing may crash,
// and a package whose checksum does not match is never unpacked.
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

void writeFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        __builtin_trap();
    file.write(bytes);
    file.close();
    if (executable)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void setUp()
{
    fuzzQtSetUp("fuzz_updateinfo");
    folder = new QTemporaryDir;
    QDir().mkpath(at("bin"));
    QDir().mkpath(at("server"));
    QDir().mkpath(at("stick"));
    // wget -nv -P <folder> -- <url>: the file of the URL's last part, or the package for any
    // other name.
    writeFile(at("bin/wget"),
              "#!/bin/sh\nname=${5##*/}\n"
              "if [ -f \"$FUZZ_SERVER/$name\" ]; then cp \"$FUZZ_SERVER/$name\" \"$3/$name\"; "
              "else cp \"$FUZZ_SERVER/package\" \"$3/$name\"; fi\n",
              true);
    writeFile(at("bin/sync"), "#!/bin/sh\nexit 0\n", true);
    writeFile(at("bin/7za"), "#!/bin/sh\ntouch \"$FUZZ_SERVER/unpacked\"\n", true);
    writeFile(at("server/package"), "package");
    qputenv("FUZZ_SERVER", at("server").toLocal8Bit());
    qputenv("PATH", at("bin").toLocal8Bit() + ':' + qgetenv("PATH"));
    qputenv("INSTR_TIME_SCALE", "1000");
}
} // namespace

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
