#ifndef MPOOPTICS_H
#define MPOOPTICS_H

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVector>

#include <functional>
#include <mutex>

// The MPO optics of one simulated instrument behind its MPO MCU (a responder of MpoMcuPeer):
// the 12-fiber receiver and the two-wavelength source, as the MCU reports them.
//
// Receiver. The light arriving on each fiber (from the link model and from the test hook, summed
// in mW over wavelengths) plus what leaks over from the other fibers is measured on the triggers
// "P@G", "P@M" and "P@m"; "P00V000" answers per fiber the range, the ADC value and a third value
// (the power in tenths of a dBm above -100 dBm). The range is the most sensitive one whose ADC
// does not overflow, with the range factors of the seeded receiver device data
// (platform/calibdata/seed_revo1mfr.py): power = factor(range) + 10 log10(ADC), the factors
// -70, -50, -30 and -10 dB. A dark fiber reads range 1, ADC 0.
// "P@K" / "P@k": the offset measurement and its 48 offsets (the ones last sent with "P@O", else
// 0). "S01E001" reflects its parameter. Length: "P@H" and "G@T" start it, "G01t000" answers the
// round-trip delay in counts of 0.1 ns (2 x index x length / c).
//
// Source. Source s (1, 2) is lit while bit s-1 (singlemode output) or s+1 (multimode output) of
// the driver node's PCF8574 port is set and its running output power (MCP4728, 0 to 4095) is
// above 0: maximum power + 10 log10(value / 4095) dBm at its wavelength (850 and 1300 nm unless set), on the fiber "L@C" selected (1 unless set;
// 0 lights none).
class MpoOpticsModel
{
public:
    static constexpr int Fibers = 12;
    // Per wavelength (nm) the 12 powers in dBm; NaN for a dark fiber.
    using Light = QMap<int, QVector<double>>;

    MpoOpticsModel();

    bool respond(const QByteArray &line, QByteArray &answer);

    // The instrument root whose driver node holds the laser state; empty: the current root.
    void setInstrumentRoot(const QString &root);

    // --- test hooks, callable from any thread
    // Light arriving at this unit's port at one wavelength, as if a far end sent it (12 values,
    // NaN dark; an empty vector removes the wavelength). False for another count, an infinite
    // value or a wavelength outside 600..1700 nm.
    bool setFarEndPowers(int wavelength, const QVector<double> &dbm);
    void clearFarEndPowers();
    // Light of each fiber seen on the fibers up to `reach` positions away (1: the neighbours, 11:
    // all others), `isolationDb` below it. Infinite isolation: none. False for NaN or a negative
    // isolation, a reach outside 1..11.
    bool setLeakage(double isolationDb, int reach = 1);
    // The instrument's own adapter cable between its MPO port and the optics: crossed, it swaps
    // fibers 5 and 9 both ways (the MCU link of the programs swaps them back).
    void setCrossedAdapter(bool crossed);
    // Length when no link model gives one (metres, refractive index).
    bool setLength(double metres, double index);

    // Line commands (mpomcusim's control socket): "far <nm> <12 dBm values, '-' dark>",
    // "far <nm>" (that wavelength removed), "far clear", "leak <isolation dB> [reach]", "leak off",
    // "adapter straight|crossed59".
    // Answers "OK" or "ERR <reason>"; false when the command is not one of these.
    bool control(const QStringList &words, QString &answer);

    // --- the link model's side
    void setLinkInput(std::function<Light()> input);
    void setLinkLength(std::function<double()> roundTripCounts);
    // What this unit's source sends into its port.
    Light transmitted() const;

    // --- read-outs for tests
    // The light on each receiver fiber, in dBm (leakage included); -inf when dark.
    QVector<double> receivedDbm() const;
    // The (range, ADC) a receiver fiber reports for a power.
    static void reading(double dbm, int &range, int &adc);
    static double rangeFactorDb(int range) { return -90.0 + 20.0 * range; }
    int sourceFiber() const;
    QVector<int> calibrationOffsets() const;

private:
    QVector<double> measure() const;

    mutable std::mutex m_mutex;
    QString m_root;
    Light m_far;
    double m_isolationDb;
    int m_reach = 1;
    double m_lengthMetre = 0.0;
    double m_index = 1.5;
    std::function<Light()> m_linkInput;
    std::function<double()> m_linkLength;
    QVector<double> m_lastMeasured;
    QVector<int> m_offsets;
    int m_sourceFiber = 1;
    bool m_crossedAdapter = false;
    int m_wavelength[2] = {850, 1300};
    double m_maxDbm = -3.0;
};

#endif
