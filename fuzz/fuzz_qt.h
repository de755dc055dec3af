// Shared set-up of the fuzz targets on Qt: no log lines, a core application, a session bus
// address that leads nowhere (a target never reaches a running instrument's processes), and
// temporary folders made after it in memory where the machine has a memory file system (files
// the code under test saves are synced to disk, which costs more than the rest of an input).
#pragma once

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

inline void fuzzQtSetUp(const char *name)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/fuzz");
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    if (memory.isDir() && memory.isWritable())
        qputenv("TMPDIR", "/dev/shm");
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char *argv[] = {const_cast<char *>(name), nullptr};
        new QCoreApplication(argc, argv);
    }
}
