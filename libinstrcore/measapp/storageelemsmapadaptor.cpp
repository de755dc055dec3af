#include "storageelemsmapadaptor.h"

#include "storageelemsmap.h"

StorageElemsMapAdaptor::StorageElemsMapAdaptor(StorageElemsMap *map)
    : QDBusAbstractAdaptor(map)
    , m_map(map)
{
    setAutoRelaySignals(true);
}

QStringList StorageElemsMapAdaptor::getValues()
{
    return m_map->getValues();
}

int StorageElemsMapAdaptor::count()
{
    return m_map->count();
}

void StorageElemsMapAdaptor::setToDefault()
{
    m_map->setToDefault();
}

QString StorageElemsMapAdaptor::getSortOrder()
{
    return m_map->getSortOrder();
}

void StorageElemsMapAdaptor::setSortOrder(const QString &order)
{
    m_map->setSortOrder(order);
}
