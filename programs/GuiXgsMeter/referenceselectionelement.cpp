#include "referenceselectionelement.h"

ReferenceSelectionElement::ReferenceSelectionElement()
    : SelectionElement(QString(), QStringLiteral("more"))
{
}

void ReferenceSelectionElement::setWlenNumber(int value)
{
    if (value == m_wlenNumber)
        return;
    m_wlenNumber = value;
    emit wlenNumberChanged();
}
