#include "formatter.h"

Formatter::Formatter() = default;

Formatter::~Formatter() = default;

void Formatter::setDataType(QVariant::Type type)
{
    m_dataType = type;
}

QVariant::Type Formatter::dataType() const
{
    return m_dataType;
}

bool Formatter::canFormatData(QVariant value) const
{
    return value.canConvert(static_cast<int>(m_dataType));
}
