#ifndef HWLOG_P_H
#define HWLOG_P_H

// Debug records of the hardware classes: "(DBG) [<line>]  > <function signature>: <message>"
// (warnings start with "(WRN) ").

#include <QDebug>
#include <QString>

#define HW_DBG(message)                                                                            \
    qDebug().noquote().nospace() << "(DBG) [" << __LINE__ << "]  > " << Q_FUNC_INFO << ": " << (message)
#define HW_WRN(message)                                                                            \
    qWarning().noquote().nospace() << "(WRN) [" << __LINE__ << "]  > " << Q_FUNC_INFO << ": " << (message)

namespace HwLog {
inline QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}
} // namespace HwLog

#endif
