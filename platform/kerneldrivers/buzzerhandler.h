#ifndef BUZZERHANDLER_H
#define BUZZERHANDLER_H

#include "driverhandler.h"

#include <QElapsedTimer>

// The buzzer driver: keeps the current tone and a log of every request with its time.
//   control: "state" -> "on=<0|1> duty=<ns> period=<ns> requests=<n>"
//            "log"   -> one line per request: "<ms> tone <enable> <duty> <period>" or "<ms> switch <0|1>"
//            "clear" -> empties the log
class BuzzerHandler : public DriverHandler
{
public:
    BuzzerHandler();
    QString nodeName() const override { return QStringLiteral("buzzer_drv"); }
    int ioctl(DriverClient &client, quint32 request, QByteArray &arg) override;
    QString control(const QStringList &args) override;

private:
    QElapsedTimer m_clock;
    bool m_on = false;
    qint32 m_duty = 0;
    qint32 m_period = 0;
    int m_requests = 0;
    QStringList m_log;
};

#endif
