#ifndef ARTIFACTPATH_H
#define ARTIFACTPATH_H

#include <QDir>
#include <QRegularExpression>
#include <QString>

// Where a drawing test leaves its pictures: <build folder>/test-artifacts/<name>.png.

// A data tag as a file name (runs of anything but letters, digits and dots become '-').
inline QString fileName(const char *tag)
{
    return QString::fromLatin1(tag).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.]+")), QStringLiteral("-"));
}

inline QString artifact(const QString &name)
{
    const QString dir = qEnvironmentVariable("INSTR_BUILD_DIR", QDir::tempPath()) + QStringLiteral("/test-artifacts");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

#endif
