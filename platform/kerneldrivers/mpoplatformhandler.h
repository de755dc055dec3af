#ifndef MPOPLATFORMHANDLER_H
#define MPOPLATFORMHANDLER_H

#include "driverhandler.h"
#include "processclaim.h"
#include "headsimulation.h"
#include "mtvboardstate.h"

#include <QByteArray>

// The MPO platform driver (mtv410_drv): the MPO MCU's busy line (driven by the simulated MCU), its
// status lines, boot line and wake-up; the hardware holder shared by the MPO programs, the status
// word (bit 0 receiver ready, bit 1 source ready; both set once the hardware was initialised), the
// I2C parts of the optics board (PCF8574 port, DAC7571, AD5258 and MCP4728 of two sources, each
// with its stored and its running value), initialisation, release and standby.
//   control: "set busy <0|1>", "set status <value>", "set word <value>", "set holder <name>",
//            "set port <value>", "set dac <value>", "set pow1|pow2 <value>" (running output power),
//            "set pownv1|pownv2 <value>" (stored output power, loaded as the running one) -> "OK"
//            "fail <request> <count|on|off>" -> "OK" (the request then fails with EIO)
//            "state" -> "busy=<n> status=<n> boot=<n> wakeups=<n> holder=<name> word=<n> port=<n>
//                        dac=<n> op=<n>,<n> opnv=<n>,<n> pow=<n>,<n> pownv=<n>,<n> inits=<n>
//                        releases=<n> standby=<n> bootlog=<levels, oldest first>"
//            "log" -> the last requests, one per line; "clear" -> "OK" (log and counters)
// The busy line, port, DAC and running output powers are also shared beside the node
// ("mtv410_drv.state", MtvBoardState), written after every request and control command.
class MpoPlatformHandler : public DriverHandler
{
public:
    MpoPlatformHandler() : m_holder(32, '\0'), m_failures(33) {}
    QString nodeName() const override { return QStringLiteral("mtv410_drv"); }
    int ioctl(DriverClient &client, quint32 request, QByteArray &arg) override;
    QString control(const QStringList &args) override;

private:
    int request(DriverClient &client, quint32 request, QByteArray &arg);
    QString command(const QStringList &args);
    void publishState();

    MtvBoardState::Writer m_state;
    quint8 m_busy = 0;
    quint32 m_status = 0;
    quint8 m_boot = 0;
    int m_wakeups = 0;
    QStringList m_bootLog;

    QByteArray m_holder;
    ProcessClaim m_holderClaim; // freed when its process has gone
    quint32 m_word = 0;
    quint32 m_port = 0;
    quint32 m_dac = 0;
    // Index 0 and 1: source 1 and 2.
    qint32 m_operationPoint[2] = {0, 0};
    qint32 m_operationPointStored[2] = {0, 0};
    qint32 m_outputPower[2] = {0, 0};
    qint32 m_outputPowerStored[2] = {0, 0};
    int m_inits = 0;
    int m_releases = 0;
    int m_standby = 0;
    HeadSimulation::RequestFailures m_failures;
    HeadSimulation::RequestLog m_log;
};

#endif
