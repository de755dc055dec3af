#ifndef BOUNDEDCACHE_P_H
#define BOUNDEDCACHE_P_H

#include "setupmapmapiteminterface.h"

#include <QString>
#include <QVariant>

// Conversions of a map entry's variant to the cached number type.
inline void fromVariant(const QVariant &variant, double &out)
{
    out = variant.toDouble();
}

inline void fromVariant(const QVariant &variant, int &out)
{
    out = variant.toInt();
}

// The cached maximum, minimum and value of a numeric setting with bounds, shared by the
// numeric Value classes (moc cannot template those, so the plumbing lives here).
template <typename T>
struct BoundedCache
{
    T maximum = 0;
    T minimum = 0;
    T value = 0;

    void reset()
    {
        maximum = 0;
        minimum = 0;
        value = 0;
    }

    // Reads maximum, minimum and value, in that order, from one map entry.
    void readMapEntry(SetupMapMapItemInterface *map, const QString &primaryKey, const QString &secondaryKey)
    {
        fromVariant(map->getMax(primaryKey, secondaryKey), maximum);
        fromVariant(map->getMin(primaryKey, secondaryKey), minimum);
        fromVariant(map->getValue(primaryKey, secondaryKey), value);
    }

    // Reads maximum, minimum and value, in that order, from a typed setting proxy.
    template <typename Interface>
    void readTyped(Interface *interface)
    {
        maximum = interface->getMaxValue().value();
        minimum = interface->getMinValue().value();
        value = interface->getValue().value();
    }

    // Takes a value from a change notice; false when it equals the cached one.
    bool store(const QVariant &variant)
    {
        T converted;
        fromVariant(variant, converted);
        if (converted == value)
            return false;
        value = converted;
        return true;
    }
};

#endif
