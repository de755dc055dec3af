#include "abstractmodelitem.h"

AbstractModelItem::AbstractModelItem(QObject *parent)
    : QObject(parent)
{
}

void AbstractModelItem::setDisabled(bool disabled)
{
    if (disabled == m_disabled)
        return;
    m_disabled = disabled;
    emit disabledChanged();
}

void AbstractModelItem::setId(const QVariant &id)
{
    if (id == m_id)
        return;
    m_id = id;
    emit idChanged();
}

void AbstractModelItem::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit visibleChanged();
}

void AbstractModelItem::trigger()
{
    if (!m_disabled)
        emit triggered();
}
