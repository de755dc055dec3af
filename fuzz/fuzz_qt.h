// Shared set-up of the fuzz targets on Qt: no log lines, a core application, a session bus
// address that leads nowhere (a target never reaches a running instrument's processes), and
// temporary folders made after it in the process's own (fuzz_tempfolder.h).
#pragma once

#include "fuzz_tempfolder.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

inline void fuzzQtSetUp(const char *name)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/fuzz");
    fuzzTempFolderMake();
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char *argv[] = {const_cast<char *>(name), nullptr};
        new QCoreApplication(argc, argv);
    }
}

// The set-up above and the target's private folder, made once after it (so it lies where the
// set-up puts temporary folders).
inline QTemporaryDir &fuzzFolder(const char *name)
{
    fuzzQtSetUp(name);
    static QTemporaryDir folder;
    if (!folder.isValid())
        __builtin_trap();
    return folder;
}

// The target's private folder, also its instrument root (INSTR_ROOT), with the folder `dir` in it.
inline QTemporaryDir &fuzzRoot(const char *name, const char *dir)
{
    QTemporaryDir &folder = fuzzFolder(name);
    qputenv("INSTR_ROOT", QFile::encodeName(folder.path()));
    if (!QDir().mkpath(folder.filePath(QString::fromLatin1(dir))))
        __builtin_trap();
    return folder;
}

// Writes the file whole, replacing what it held.
inline void fuzzWriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        __builtin_trap();
    file.write(bytes);
    file.close();
}

// A shell script standing in for the outside program `program`, in "<folder>/bin", which goes
// first on PATH; false when it cannot be written.
inline bool fuzzStandIn(const QString &folder, const char *program, const QByteArray &script)
{
    const QString bin = folder + QStringLiteral("/bin");
    QDir().mkpath(bin);
    QFile file(bin + QLatin1Char('/') + QLatin1String(program));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(script);
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QByteArray first = QFile::encodeName(bin) + ':';
    if (!qgetenv("PATH").startsWith(first))
        qputenv("PATH", first + qgetenv("PATH"));
    return true;
}
