#ifndef PONHANDLER_H
#define PONHANDLER_H

#include "driverhandler.h"
#include "processclaim.h"
#include "headsimulation.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

// The PON power-meter head (/dev/pon_drv): three wavelengths, each with an amplifier of up to
// four gain ranges and an ADC, a multiplexer and the holder name that the PON programs share.
//
// Optics model: the input power of a wavelength (dBm) becomes the ADC value
// 10^((power - gain(range)) / 10) of the range in use, rounded and clipped to 0 and the upper ADC
// limit of the last calibration record. The gain offsets reach the factory device data's lower
// power limits (wavelength 1: -10, -35, -60, -85 dB; 2 and 3: -10, -42.5, -75 dB). With automatic
// ranging the most sensitive range whose value stays within the upper ADC limit is used;
// otherwise the range last set. A scripted reading replaces the model for its wavelength.
//
//   control: "set power <wl> <dBm>"          input power of wavelength 1..3
//            "set gain <wl> <range> <dB>"    gain offset of one range (the model's table)
//            "set reading <wl> <range> <adc>" fixed reading (range and ADC value as reported)
//            "clear reading <wl>"            back to the optics model
//            "set holder <name>"             writes the holder as a program would ("" via "set holder")
//            "fail <request> <count|on|off>" makes a request number (0..14) fail (EIO) the next
//                                            <count> times, or always (on) / never (off)
//            "state"  -> "holder=<name> auto=<0|1> range=<r1>,<r2>,<r3> mux=<n> inits=<n> ticks=<n>
//                         standby=<n> resume=<n> close=<n> devdata=<n>"
//            "devdata" -> "<wl>:adcMin,adcMax,or1,or2,or3,or4,rangeCount,enable" per wavelength
//            "holder" -> the 32 bytes of the holder field in hex
//            "log"    -> one line per request (last 500): "<program> <request name> [<argument>]"
//            "clear"  -> empties the log and the counters

class PonHandler : public DriverHandler
{
public:
    PonHandler();
    QString nodeName() const override { return QStringLiteral("pon_drv"); }
    int ioctl(DriverClient &client, quint32 request, QByteArray &arg) override;
    QString control(const QStringList &args) override;

private:
    struct Wavelength
    {
        double powerDbm = -30.0;
        double gain[5] = {0, 0, 0, 0, 0}; // index 1..4
        int manualRange = 1;
        bool scripted = false;
        int scriptedRange = 0;
        int scriptedAdc = 0;
    };

    void reading(int wl, qint32 &range, qint32 &adc) const;
    qint32 devDataField(int wl, int offset) const;
    int handle(DriverClient &client, quint32 request, QByteArray &arg);
    QString command(const QStringList &args);

    Wavelength m_wl[4];
    QByteArray m_holder = QByteArray(32, '\0');
    ProcessClaim m_holderClaim; // freed when its process has gone
    QByteArray m_devData = QByteArray(96, '\0');
    bool m_auto = true;
    qint32 m_mux = 0;
    int m_inits = 0;
    int m_ticks = 0;
    int m_standby = 0;
    int m_resume = 0;
    int m_close = 0;
    int m_devDataWrites = 0;
    HeadSimulation::RequestFailures m_failures{14};
    HeadSimulation::RequestLog m_log;
};

#endif
