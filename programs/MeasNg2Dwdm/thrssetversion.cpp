#include "thrssetversion.h"

#include <QFile>
#include <QStringList>

QString readThrsSetVersion(const QString &path)
{
    QFile file(path);
    // The file is six short lines; anything much longer is no version file.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4096)
        return QStringLiteral("NA");
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the line end after the last line
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    if (lines.size() != 6 || lines.at(0) != QLatin1String("[DESCRIPTION]")
        || !lines.at(1).contains(QLatin1String("NGPON2DWDM")))
        return QStringLiteral("NA");
    QString version = QStringLiteral("NA");
    if (lines.at(2) == QLatin1String("[VERSION]"))
        version = lines.at(3);
    if (lines.at(4) == QLatin1String("[DATE]"))
        version += QStringLiteral(" - ") + lines.at(5);
    return version;
}
