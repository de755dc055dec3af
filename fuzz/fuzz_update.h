// What the software-update targets share: a private folder with the update server's files
// ("server/") and the stick the update copies to ("stick/"), the outside programs of the update
// as stand-ins run in the target's own process (starting a process for each would make a target
// too slow to fuzz), and one run of the update thread.
#pragma once

#include "commandrunner.h"
#include "fuzz_qt.h"
#include "softwareupdatethread.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace fuzzupdate {

inline QTemporaryDir *&folder()
{
    static QTemporaryDir *dir = nullptr;
    return dir;
}

inline QString at(const char *relative)
{
    return folder()->filePath(QString::fromLatin1(relative));
}

// Once per target: the folders, the package "package" on the server and the update's waits
// shortened.
inline void setUp(const char *name)
{
    folder() = &fuzzFolder(name);
    QDir().mkpath(at("server"));
    QDir().mkpath(at("stick"));
    fuzzWriteFile(at("server/package"), "package");
    qputenv("INSTR_TIME_SCALE", "1000");
}

// The stand-ins: "wget -nv -P <folder> -- <url>" copies the server's file of the URL's last
// part (the package for any other name), "7za l" prints `listing`, "7za e" marks the package
// unpacked ("server/unpacked"), "sync" does nothing; nothing else starts.
inline CommandResult run(const QString &program, const QStringList &arguments, const QByteArray &listing)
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
        fuzzWriteFile(at("server/unpacked"), QByteArray());
    } else if (program != QLatin1String("sync")) {
        result.started = false;
        result.exitCode = -1;
    }
    return result;
}

// Runs the update thread once, as the system process runs it for `command` ("DEV_SW_CHECK",
// "DEV_SW_UPDATE") with "update.info" and "package.7z" on the server and V1.2.3 running;
// whether it unpacked the package.
inline bool runUpdate(const QString &command)
{
    QFile::remove(at("server/unpacked"));
    DevSoftwareUpdateThread::Settings settings;
    settings.serverUrl = QStringLiteral("http://update.invalid/instrument/");
    settings.infoFile = QStringLiteral("update.info");
    settings.packageName = QStringLiteral("package.7z");
    settings.runningVersion = QStringLiteral("V1.2.3");
    DevSoftwareUpdateThread thread(at("stick"), command, settings);
    thread.start();
    thread.wait();
    return QFile::exists(at("server/unpacked"));
}

} // namespace fuzzupdate
