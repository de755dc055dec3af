#ifndef KPV430HANDLER_H
#define KPV430HANDLER_H

#include "driverhandler.h"
#include "processclaim.h"
#include "headsimulation.h"

#include <QByteArray>
#include <QStringList>

// The PON extended head (/dev/kpv430_drv, type 'a'): three wavelengths (upstream, downstream,
// third downstream channel) each with an amplifier of four gain ranges (three on wavelength 3)
// and an ADC, an APD receiver with its bias DAC, temperature and bias-voltage readings, the ADC
// multiplexer, the FPGA supply and the holder name.
//
// Optics model (the one of the PON head, HeadSimulation::detectorReading): the input power of a
// wavelength becomes the ADC value 10^((power - gain(range)) / 10) of the range in use, clipped
// to 0 and the largest upper ADC limit of its range calibration (65535 before any). Gain offsets:
// -10, -30, -50, -70 dB for ranges 1 to 4. A scripted reading replaces the model.
// Multiplexer readings (request 20): path 3 reads the APD current, "apd slope" counts per DAC
// step above "apd knee"; path 7 the bias voltage, 10 counts per DAC step; others "set adc".
//
//   control: "set power <wl> <dBm|off>"       input power of wavelength 1..3 (off: no light)
//            "set reading <wl> <range> <adc>"  fixed reading; "clear reading <wl>" back to the model
//            "set temp <code>"                 temperature code (12-bit two's complement)
//            "set bias <adc>"                  bias-voltage ADC value of the measurement record
//            "set adc <value>"                 reading of the multiplexer paths without a model
//            "set apd <knee> <slope>"          APD current model of path 3
//            "set fpgaload <status>"           status of request 9; "set fpgaenable <status>" of 10
//            "set status <valid 0|1>"          valid byte of the hardware status
//            "set holder [<name>]"             writes the holder name as a program would
//            "fail <request> <count|on|off>"   request number (0..24) fails with EIO
//            "state" -> "holder=<name> auto=<0|1> range=<r1>,<r2>,<r3> mux=<n> dac=<n> fpga=<0|1>
//                        developer=<0|1> starts=<n> stops=<n> standby=<n> resume=<n> meas=<n>
//                        burstresets=<n> apdupdates=<n> devdata=<n> offsets=<w>:<o1>,<o2>,<o3>,<o4>
//                        apd=<op1>,<op2>,<corr>,<time>"
//            "devdata" -> the last range calibration record in hex
//            "log" -> one line per request (last 500); "clear" empties log and counters
class Kpv430Handler : public DriverHandler
{
public:
    Kpv430Handler();
    QString nodeName() const override { return QStringLiteral("kpv430_drv"); }
    int ioctl(DriverClient &client, quint32 request, QByteArray &arg) override;
    QString control(const QStringList &args) override;

private:
    struct Wavelength
    {
        double powerDbm = -20.0; // -inf: no light
        double gain[5] = {0, -10, -30, -50, -70}; // index 1..4
        int manualRange = 2;
        bool scripted = false;
        qint32 scriptedRange = 0;
        qint32 scriptedAdc = 0;
    };

    struct RangeCalibration
    {
        qint32 adcMax = 65535;
        int rangeCount = 4;
    };

    void reading(int wl, qint32 &range, qint32 &adc) const;
    RangeCalibration rangeBlock(int wl) const;
    qint32 muxReading() const;
    QString stateText() const;

    Wavelength m_wl[4];
    QByteArray m_holder = QByteArray(32, '\0');
    ProcessClaim m_holderClaim; // freed when its process has gone
    QByteArray m_rangeCalibration = QByteArray(168, '\0');
    QByteArray m_apd = QByteArray(16, '\0');
    QByteArray m_offsets[4] = {QByteArray(20, '\0'), QByteArray(20, '\0'), QByteArray(20, '\0'), QByteArray(20, '\0')};
    bool m_auto = true;
    bool m_fpgaPower = false;
    bool m_developer = false;
    bool m_statusValid = true;
    qint32 m_mux = 0;
    qint32 m_dac = 0;
    qint32 m_temperature = 0x0C8; // 25 degrees with 0.125 degrees per count
    qint32 m_bias = 1200;
    qint32 m_adc = 0;
    qint32 m_apdKnee = 400;
    qint32 m_apdSlope = 10;
    qint32 m_fpgaLoadStatus = 0;
    qint32 m_fpgaEnableStatus = 0;
    int m_starts = 0;
    int m_stops = 0;
    int m_standby = 0;
    int m_resume = 0;
    int m_meas = 0;
    int m_burstResets = 0;
    int m_apdUpdates = 0;
    int m_devDataWrites = 0;
    HeadSimulation::RequestFailures m_failures{24};
    HeadSimulation::RequestLog m_log;
};

#endif
