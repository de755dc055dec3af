#ifndef FORMATTER_H
#define FORMATTER_H

#include "viewkit_export.h"

#include <QString>
#include <QVariant>

// Base of the value formatters: a formatter converts its input to one data type and turns it
// into the instrument's fixed-width display text.
class VIEWKIT_EXPORT Formatter
{
public:
    Formatter();
    virtual ~Formatter();

    virtual QString format(QVariant value) = 0;

    void setDataType(QVariant::Type type);
    QVariant::Type dataType() const;
    // True when the value converts to the formatter's data type.
    bool canFormatData(QVariant value) const;

private:
    QVariant::Type m_dataType = QVariant::Invalid;
};

#endif
