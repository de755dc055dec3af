#include "ponidtext.h"

namespace {

QString hexPair(int value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// The character of a byte; control characters and values outside a byte are escaped, so that
// nothing a peer sends can break a line or hide in the text.
QString character(int value, bool upper)
{
    const bool printable = (value >= 0x20 && value < 0x7f) || (value >= 0xa0 && value <= 0xff);
    if (!printable)
        return QStringLiteral("\\x") + (value >= 0 && value <= 0xff ? hexPair(value) : QStringLiteral("??"));
    const QString text = QString(QChar(value));
    return upper ? text.toUpper() : text;
}

} // namespace

QList<int> PonIdText::liveBytes(const QVariantList &values)
{
    QList<int> bytes;
    for (const QVariant &v : values)
        bytes << v.toInt();
    return bytes;
}

QList<int> PonIdText::storedBytes(const QVariantList &values)
{
    QList<int> bytes;
    for (const QVariant &v : values)
        bytes << v.toString().trimmed().toInt();
    return bytes;
}

QString PonIdText::ponId(const QList<int> &bytes, const QString &format, bool stored)
{
    const bool ascii = format == QLatin1String("7A");
    if (!ascii && format != QLatin1String("7H"))
        return QString();
    QString text;
    for (int pos = 0; pos < bytes.size(); ++pos) {
        if (ascii) {
            text += character(bytes.at(pos), stored) + QLatin1Char(' ');
        } else {
            text += hexPair(bytes.at(pos));
            text += (pos == 1 || pos == 3 || pos == 5) ? QLatin1String("  ") : QLatin1String(" ");
        }
    }
    text.chop(1);
    return text;
}

QString PonIdText::onuSerialNumber(const QList<int> &bytes, const QString &format, bool stored)
{
    const bool mixed = format == QLatin1String("4A-4H");
    if (!mixed && format != QLatin1String("8H"))
        return QString();
    QString text;
    for (int pos = 0; pos < bytes.size(); ++pos) {
        const bool pairEnd = pos == 1 || pos == 3 || pos == 5;
        if (!mixed) {
            text += hexPair(bytes.at(pos));
            if (stored)
                text += pairEnd ? QLatin1String("  ") : QLatin1String(" ");
            else if (pairEnd)
                text += QLatin1Char(' ');
        } else if (pos < 4) {
            text += character(bytes.at(pos), true) + QLatin1Char(' ');
            if (pos == 3)
                text += QLatin1String("- ");
        } else {
            text += hexPair(bytes.at(pos)) + QLatin1String("  ");
        }
    }
    return text.trimmed();
}
