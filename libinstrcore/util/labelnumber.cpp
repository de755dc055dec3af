#include "labelnumber.h"

#include <limits>

namespace LabelNumber {

bool isDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString fromStored(const QVariant &stored)
{
    const QString text = stored.toString();
    if (isDigits(text))
        return text;
    bool ok = false;
    const qlonglong number = stored.toLongLong(&ok);
    return ok && number > 0 ? QString::number(number) : QStringLiteral("0");
}

QVariant toStored(const QString &digits)
{
    if (!isDigits(digits))
        return QVariant();
    bool fits = false;
    const int number = digits.toInt(&fits);
    if (fits && QString::number(number) == digits)
        return QVariant(number);
    return QVariant(digits);
}

QString counted(const QString &digits, int step)
{
    if (!isDigits(digits))
        return QStringLiteral("1");
    // Zeros in front are the user's: they stay; a number without them gets none.
    const bool padded = digits.size() > 1 && digits.at(0) == QLatin1Char('0');
    QString out = digits;
    if (step > 0) {
        int i = out.size() - 1;
        for (; i >= 0; --i) {
            if (out[i] != QLatin1Char('9')) {
                out[i] = QChar(out[i].unicode() + 1);
                break;
            }
            out[i] = QLatin1Char('0');
        }
        if (i < 0)
            out.prepend(QLatin1Char('1'));
    } else if (step < 0) {
        int i = out.size() - 1;
        while (i >= 0 && out[i] == QLatin1Char('0'))
            --i;
        if (i < 0)
            return out; // zero stays zero
        out[i] = QChar(out[i].unicode() - 1);
        for (int k = i + 1; k < out.size(); ++k)
            out[k] = QLatin1Char('9');
        if (!padded) {
            int first = 0;
            while (first < out.size() - 1 && out[first] == QLatin1Char('0'))
                ++first;
            out = out.mid(first);
        }
    }
    return out;
}

QStringList split(const QString &typed)
{
    int start = typed.size();
    while (start > 0 && typed[start - 1] >= QLatin1Char('0') && typed[start - 1] <= QLatin1Char('9'))
        --start;
    if (start == typed.size())
        return {typed, QStringLiteral("1")};
    return {typed.left(start), typed.mid(start)};
}

int toInt(const QString &digits)
{
    if (!isDigits(digits))
        return 0;
    bool fits = false;
    const int number = digits.toInt(&fits);
    return fits ? number : std::numeric_limits<int>::max();
}

} // namespace LabelNumber
