#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

// The arguments of a message bus a test starts itself. Its socket goes to the tests' bus folder
// (INSTR_BUS_DIR, set for every test) instead of /tmp, where the session configuration puts
// it; without that folder, or when its path is too long for a socket's, the bus listens where
// the configuration says.
inline QStringList privateBusArguments()
{
    QStringList arguments{QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")};
    const QString dir = qEnvironmentVariable("INSTR_BUS_DIR");
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return arguments;
    const QByteArray path = QDir(dir).absolutePath().toLocal8Bit();
    if (path.size() > 90)  // a socket's path holds at most 107 bytes; the daemon adds 16
        return arguments;
    QByteArray value;
    for (const char c : path) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'
                           || c == '/' || c == '.';
        value += plain ? QByteArray(1, c) : '%' + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
    }
    arguments << QStringLiteral("--address=unix:dir=") + QString::fromLatin1(value);
    return arguments;
}
