#include "setupproxies.h"

#include "dbusconnector.h"
#include "setuparrayiteminterface.h"
#include "setupboolinterface.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapiteminterface.h"
#include "setupstringinterface.h"

SetupProxies::SetupProxies(const QString &service)
    : m_service(service)
{
}

SetupProxies::~SetupProxies()
{
    qDeleteAll(m_order);
}

template <typename T>
T *SetupProxies::make(const QString &path)
{
    if (QObject *existing = m_proxies.value(path))
        return qobject_cast<T *>(existing);
    T *proxy = new T(m_service, path, DBusConnector::getInstance()->getDBusConnection(), nullptr);
    m_proxies.insert(path, proxy);
    m_order << proxy;
    return proxy;
}

SetupArrayItemInterface *SetupProxies::array(const QString &path) { return make<SetupArrayItemInterface>(path); }
SetupBoolInterface *SetupProxies::flag(const QString &path) { return make<SetupBoolInterface>(path); }
SetupDoubleInterface *SetupProxies::number(const QString &path) { return make<SetupDoubleInterface>(path); }
SetupEnumInterface *SetupProxies::choice(const QString &path) { return make<SetupEnumInterface>(path); }
SetupIntInterface *SetupProxies::integer(const QString &path) { return make<SetupIntInterface>(path); }
SetupMapItemInterface *SetupProxies::map(const QString &path) { return make<SetupMapItemInterface>(path); }
SetupStringInterface *SetupProxies::stringSetting(const QString &path) { return make<SetupStringInterface>(path); }
