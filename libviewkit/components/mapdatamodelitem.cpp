#include "mapdatamodelitem.h"

#include <QQmlPropertyMap>

MapDataModelItem::MapDataModelItem(const QVariantMap &map, QObject *parent)
    : AbstractModelItem(parent)
    , m_data(new QQmlPropertyMap(this))
{
    setData(map);
}

void MapDataModelItem::setData(const QVariantMap &map)
{
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        m_data->insert(it.key(), it.value());
    emit dataChanged();
}

void MapDataModelItem::setValue(const QString &key, const QVariant &value)
{
    if (!m_data->contains(key) || m_data->value(key) == value)
        return;
    m_data->insert(key, value);
    emit valueChanged(key, value);
    emit dataChanged();
}
