#ifndef SYSTEMBUS_H
#define SYSTEMBUS_H

#include <QDBusVariant>
#include <QVariant>

// The system process as the bus tests reach it, and the storage folder of its projects.
inline constexpr char service[] = "com.norv.wyx.app.system";
inline constexpr char iface[] = "com.norv.wyx.MeasApplInterface";
inline constexpr char storeDir[] = "/norv/datafs/external/storage";

// A value of a bus answer without its variant wrapping.
inline QVariant plain(const QVariant &v)
{
    return v.userType() == qMetaTypeId<QDBusVariant>() ? v.value<QDBusVariant>().variant() : v;
}

#endif
