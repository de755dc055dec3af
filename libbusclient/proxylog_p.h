#ifndef PROXYLOG_P_H
#define PROXYLOG_P_H

#include <QDBusError>
#include <QString>

namespace BusClientLog {

// One line for a failed value-style call: the literal, the service, " / ", the path,
// " / Error:" and the error's message, every string value quoted by the debug stream.
void callFailed(const char *literal, const QString &service, const QString &path,
                const QDBusError &error);

} // namespace BusClientLog

#endif
