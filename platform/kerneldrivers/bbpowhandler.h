#ifndef BBPOWHANDLER_H
#define BBPOWHANDLER_H

#include "driverhandler.h"
#include "processclaim.h"
#include "headsimulation.h"

#include <QByteArray>
#include <QStringList>

// The broadband meter head (/dev/bbpow_drv, type 'b'): one detector with three gain ranges and
// an ADC, the modulation-tone detector, the hardware variant byte and the 32-byte holder name
// that every program opening the node shares.
//
// Optics model: the input power (dBm) becomes the ADC value 10^((power - gain(range)) / 10) of
// the range in use, clipped to the ADC limits of the last calibration block. With automatic
// ranging the most sensitive range that does not clip is used, otherwise the range last set.
// A scripted reading replaces the model.
//
//   control: "set power <dBm>"              input power
//            "set gain <range> <dB>"        gain offset of range 1..3 (0, -30, -60 at start)
//            "set tone <Hz>"                detected tone frequency (signed; 0: none, <0: error)
//            "set variant <0|1>"            hardware variant byte (1 at start)
//            "set reading <range> <adc>"    fixed reading; "clear reading" back to the model
//            "set holder [<name>]"          writes the holder name as a program would
//            "fail <request> <count|on|off>" request number 0..14 fails with EIO
//            "state" -> "holder=<name> auto=<0|1> range=<r> mux=<n> inits=<n> ticks=<n> standby=<n>
//                        resume=<n> close=<n> devdata=<n>"
//            "devdata" -> "adcMin,adcMax,or1,or2,or3,or4,rangeCount,reserved"
//            "holder" -> the 32 bytes of the holder field in hex
//            "log" -> one line per request (last 500); "clear" empties log and counters
class BbpowHandler : public DriverHandler
{
public:
    BbpowHandler();
    QString nodeName() const override { return QStringLiteral("bbpow_drv"); }
    int ioctl(DriverClient &client, quint32 request, QByteArray &arg) override;
    QString control(const QStringList &args) override;

private:
    void reading(qint32 &range, qint32 &adc) const;
    QString setCommand(const QStringList &args);

    double m_powerDbm = -20.0;
    double m_gain[5] = {0, 0, -30.0, -60.0, -90.0}; // index 1..3 used
    int m_manualRange = 2;
    bool m_auto = true;
    bool m_scripted = false;
    qint32 m_scriptedRange = 0;
    qint32 m_scriptedAdc = 0;
    qint32 m_tone = 0;
    quint8 m_variant = 1;
    qint32 m_mux = 0;
    QByteArray m_holder = QByteArray(32, '\0');
    ProcessClaim m_holderClaim; // freed when its process has gone
    QByteArray m_devData = QByteArray(32, '\0');
    int m_inits = 0, m_ticks = 0, m_standby = 0, m_resume = 0, m_close = 0, m_devDataWrites = 0;
    HeadSimulation::RequestFailures m_failures{14};
    HeadSimulation::RequestLog m_log;
};

#endif
