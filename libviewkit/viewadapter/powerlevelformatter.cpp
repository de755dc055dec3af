#include "powerlevelformatter.h"

PowerLevelFormatter::PowerLevelFormatter(QObject *parent)
    : QObject(parent)
{
}

QString PowerLevelFormatter::format(double level, bool showPlusSign)
{
    QString text = QString::number(level, 'f', 2);
    const bool negative = text.startsWith(QLatin1Char('-'));
    const int start = negative ? 1 : 0;
    int point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = text.size();
    if (point - start == 1)
        text.insert(start, QLatin1Char('0'));
    if (text == QLatin1String("-00.00"))
        return QStringLiteral("00.00");
    if (!negative && showPlusSign)
        text.prepend(QLatin1Char('+'));
    return text;
}
