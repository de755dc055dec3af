#ifndef SYSTEMDRVHANDLER_H
#define SYSTEMDRVHANDLER_H

#include "driverhandler.h"

// The system board's driver (/dev/system_drv): keeps the identity the system process sends.
//   control: "state" -> "revision=<n> hwversion=<text> number=<text> requests=<n>"
class SystemDrvHandler : public DriverHandler
{
public:
    QString nodeName() const override { return QStringLiteral("system_drv"); }
    int ioctl(DriverClient &client, quint32 request, QByteArray &arg) override;
    QString control(const QStringList &args) override;

private:
    quint32 m_revision = 0;
    QString m_hwVersion;
    QString m_number;
    int m_requests = 0;
};

#endif
