#include "modelitem.h"

ModelItem::ModelItem(QObject *parent)
    : AbstractModelItem(parent)
{
}

void ModelItem::setType(ModelItemType type)
{
    if (type == m_type)
        return;
    m_type = type;
    emit typeChanged();
}

void ModelItem::setValue(const QVariant &value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged();
}

void ModelItem::setNewValue(QVariant newValue)
{
    if (!disabled())
        emit newValueAvailable(newValue);
}
