#include "doublevalueformatter.h"

#include "viewlog_p.h"

DoubleValueFormatter::DoubleValueFormatter(int integerDigits, int decimals, bool showPlusSign)
    : m_decimals(decimals)
    , m_integerDigits(integerDigits)
    , m_showPlusSign(showPlusSign)
{
    setDataType(QVariant::Double);
}

QString DoubleValueFormatter::format(QVariant value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok) {
        QDebug line = VIEW_WARNING() << "Couldn't convert ";
        line.quote() << value;
        line.noquote() << " to double type.";
        return QString();
    }
    return format(number);
}

QString DoubleValueFormatter::format(double value)
{
    QString text = QString::number(value, 'f', m_decimals);
    const bool negative = value < 0;
    // The integer part of the rounded text decides how many zeros are missing, not the raw value.
    qint64 n = static_cast<qint64>(text.toDouble());
    int count = m_integerDigits;
    if (n == 0)
        --count;
    for (int i = 0; i < count; ++i) {
        if (n == 0)
            text.insert(negative && text.startsWith(QLatin1Char('-')) ? 1 : 0, QLatin1Char('0'));
        n /= 10;
    }
    if (!negative && m_showPlusSign)
        text.prepend(QLatin1Char('+'));
    return text;
}
