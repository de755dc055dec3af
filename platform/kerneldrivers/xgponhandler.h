#ifndef XGPONHANDLER_H
#define XGPONHANDLER_H

#include "driverhandler.h"
#include "processclaim.h"
#include "headsimulation.h"

#include <cmath>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>

class QTimer;

// The meter head of the NG-PON2, NG-PON2 DWDM and XGS-PON meters (/dev/xgpon_drv, type 'x'):
// five physical channels, each with an amplifier of up to four gain ranges and an ADC, the
// enable bytes, automatic or fixed ranges, the 160-byte device-data block and the 32-byte holder
// name that the meters share.
//
// Optics model: the light a channel's detector sees is its own input power plus the leakage of
// the other channels (a fraction given in dB per pair: neighbouring DWDM lines, the 1310/1270 nm
// upstream pair); it becomes the ADC value 10^((power - gain(range)) / 10), clipped to the ADC
// limits of the last device-data block. With automatic ranging the most sensitive range that
// does not clip is used, otherwise the range last set. Every channel is sampled whatever its
// enable byte says. The sampling request blocks until the next cycle ends (cycle time below);
// the readings of the ADC and sample-value requests are those of the last completed cycle.
//
//   control: "set power <ch> <dBm|off>"         input power of channel 1..5
//            "set gain <ch> <range> <dB>"       gain offset of one range
//            "set leak <to> <from> <dB|off>"    light of channel <from> reaching <to>, attenuated
//            "set reading <ch> <range> <adc>"   fixed reading; "clear reading <ch>" back to the model
//            "set cycle <ms>"                   length of one sampling cycle (1..10000, 50 at start)
//            "set hang <on|off>"                sampling requests are never answered while on
//            "set holder [<name>]"              writes the holder name as a program would
//            "fail <request> <count|on|off>"    the request number (0..13) fails with EIO
//            "state" -> "holder=<name> auto=<0|1> range=<r1..r5> enable=<e1..e5> samples=<n> starts=<n>
//                        stops=<n> standby=<n> resume=<n> devdata=<n> pending=<n> hung=<n>"
//            "devdata" -> "<ch>:adcMin,adcMax,or1,or2,or3,or4,ranges,flag" per channel
//            "log" -> one line per request (last 500); "clear" empties log and counters
class XgponHandler : public DriverHandler
{
public:
    static constexpr int Channels = 5;

    XgponHandler();
    ~XgponHandler() override;
    QString nodeName() const override { return QStringLiteral("xgpon_drv"); }
    int ioctl(DriverClient &client, quint32 request, QByteArray &arg) override;
    QString control(const QStringList &args) override;
    void closed(DriverClient &client) override;

private:
    struct Channel
    {
        double powerDbm = -INFINITY; // no light until a test lights the input
        double gain[5] = {0, 0, 0, 0, 0}; // index 1..4
        int manualRange = 2;
        bool scripted = false;
        qint32 scriptedRange = 0;
        qint32 scriptedAdc = 0;
        qint32 range = 0; // last completed cycle
        qint32 adc = 0;
    };

    void endCycle();
    void sampleChannel(int ch, qint32 &range, qint32 &adc) const;
    double detectedMilliwatt(int ch) const;
    qint32 devDataField(int ch, int offset) const;
    QString setCommand(const QStringList &args);

    Channel m_ch[Channels + 1];
    double m_leak[Channels + 1][Channels + 1] = {}; // linear fraction, [to][from]
    QByteArray m_holder = QByteArray(32, '\0');
    ProcessClaim m_holderClaim; // freed when its process has gone
    QByteArray m_devData = QByteArray(160, '\0');
    quint8 m_enable[Channels] = {0, 0, 0, 0, 0};
    bool m_auto = true;
    bool m_hang = false;
    bool m_sampled = false;
    QTimer *m_cycle = nullptr;
    QList<int> m_pending; // fds waiting for the end of the cycle
    int m_hung = 0;
    int m_samples = 0, m_starts = 0, m_stops = 0, m_standby = 0, m_resume = 0, m_devDataWrites = 0;
    HeadSimulation::RequestFailures m_failures{13};
    HeadSimulation::RequestLog m_log;
};

#endif
