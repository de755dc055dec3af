#include "intvalueformatter.h"

#include "viewlog_p.h"

IntValueFormatter::IntValueFormatter(int integerDigits, bool showPlusSign)
    : m_integerDigits(integerDigits)
    , m_showPlusSign(showPlusSign)
{
    setDataType(QVariant::Int);
}

QString IntValueFormatter::format(QVariant value)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok) {
        QDebug line = VIEW_WARNING() << "Couldn't convert ";
        line.quote() << value;
        line.noquote() << " to integer type.";
        return QString();
    }
    return format(number);
}

QString IntValueFormatter::format(int value)
{
    QString text = QString::number(value);
    const bool negative = value < 0;
    const int signLength = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    while (text.size() - signLength < m_integerDigits)
        text.insert(signLength, QLatin1Char('0'));
    if (!negative && m_showPlusSign)
        text.prepend(QLatin1Char('+'));
    return text;
}
