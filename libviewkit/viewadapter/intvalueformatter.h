#ifndef INTVALUEFORMATTER_H
#define INTVALUEFORMATTER_H

#include "formatter.h"

// Decimal text of at least `integerDigits` digits (leading zeros) with an optional "+" in front
// of values that are not negative.
class VIEWKIT_EXPORT IntValueFormatter : public Formatter
{
public:
    IntValueFormatter(int integerDigits, bool showPlusSign);

    QString format(QVariant value) override;
    virtual QString format(int value);

private:
    int m_integerDigits;
    bool m_showPlusSign;
};

#endif
