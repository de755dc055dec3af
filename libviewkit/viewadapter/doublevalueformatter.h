#ifndef DOUBLEVALUEFORMATTER_H
#define DOUBLEVALUEFORMATTER_H

#include "formatter.h"

// Fixed-point text with a fixed number of decimals, at least `integerDigits` digits before the
// point (leading zeros) and an optional "+" in front of values that are not negative.
class VIEWKIT_EXPORT DoubleValueFormatter : public Formatter
{
public:
    DoubleValueFormatter(int integerDigits, int decimals, bool showPlusSign);

    QString format(QVariant value) override;
    virtual QString format(double value);

private:
    int m_decimals;
    int m_integerDigits;
    bool m_showPlusSign;
};

#endif
