#ifndef SETUPPROXIES_H
#define SETUPPROXIES_H

#include "viewkit_export.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class SetupArrayItemInterface;
class SetupBoolInterface;
class SetupDoubleInterface;
class SetupEnumInterface;
class SetupIntInterface;
class SetupMapItemInterface;
class SetupStringInterface;

// The proxies of one measurement process's settings that a GUI's setup container reads and
// writes: one per path, created at the first call in the order of the calls and deleted with
// this object. A call with a path whose proxy is of another kind gives null.
class VIEWKIT_EXPORT SetupProxies
{
public:
    // `service`: the process's bus service (com.norv.wyx.app.<id>).
    explicit SetupProxies(const QString &service);
    ~SetupProxies();
    SetupProxies(const SetupProxies &) = delete;
    SetupProxies &operator=(const SetupProxies &) = delete;

    SetupArrayItemInterface *array(const QString &path);
    SetupBoolInterface *flag(const QString &path);
    SetupDoubleInterface *number(const QString &path);
    SetupEnumInterface *choice(const QString &path);
    SetupIntInterface *integer(const QString &path);
    SetupMapItemInterface *map(const QString &path);
    SetupStringInterface *stringSetting(const QString &path);
    // The proxy of a path (created before), null otherwise.
    QObject *proxy(const QString &path) const { return m_proxies.value(path); }

private:
    template <typename T>
    T *make(const QString &path);

    QString m_service;
    QHash<QString, QObject *> m_proxies;
    QList<QObject *> m_order;
};

#endif
