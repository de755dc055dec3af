// Shared set-up of the fuzz targets on Qt: no log lines, a core application, and a session bus
// address that leads nowhere (a target never reaches a running instrument's processes).
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

inline void fuzzQtSetUp(const char *name)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/fuzz");
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char *argv[] = {const_cast<char *>(name), nullptr};
        new QCoreApplication(argc, argv);
    }
}
