#include "dfoutput.h"

#include <QStringList>

QString memoryUsageFromDf(const QByteArray &output, const QString &fallback)
{
    QByteArray raw = output;
    const int nul = raw.indexOf('\0');
    if (nul >= 0)
        raw.truncate(nul);
    const QString text = QString::fromLatin1(raw);
    const int at = text.indexOf(QLatin1String("ubi2:data"));
    if (at < 0)
        return fallback;
    const QStringList parts = text.mid(at).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 6)
        return fallback;
    QString figures = parts.mid(1, 4).join(QLatin1Char(','));
    figures.chop(1);
    return figures;
}
