#include "proxylog_p.h"

#include <QDebug>

namespace BusClientLog {

void callFailed(const char *literal, const QString &service, const QString &path,
                const QDBusError &error)
{
    qDebug() << literal << service << " / " << path << " / Error:" << error.message();
}

} // namespace BusClientLog
