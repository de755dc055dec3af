#ifndef OPTICSMODEL_H
#define OPTICSMODEL_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QPair>
#include <QVector>

#include <functional>
#include <limits>
#include <mutex>

// The optics behind the simulated MCU: a source of four lasers and a power meter, joined by a
// fiber of settable attenuation. The commands the drivers send to the source (wavelength
// selection "T1S", sequence on/off "T1O", one laser "L<n>O", DAC values "L<n>P") set which
// light enters the fiber, and "T1R" answers the laser the serial sequence lights now; the
// meter's answers are made from it: the loss sequence "D1M" answers
// twelve words (status, range, ADC value for channels 1..4), a sampling "P1M" a 258-word block
// with the DC level of all lit lasers and, for each, its wavelength's identification tone.
//
// The fiber link between two units uses a unit's lasers as its transmitter: the link
// transmitter is lit while the laser multiplexer ("L0X", position 1) passes a lit laser, and a
// unit joined to a far end answers the receive-level query "C1C" with 1 while light from there
// arrives; a laser modulated with "L<n>S" shows that tone's line in the sample blocks in place
// of its wavelength's (2000 Hz: line 49). The range "P1R" (0 ranging, 1 to 3 fixed) is what word 0
// of the sample blocks reports (ranging: 1, or 5 below -60 dBm), word 1 their mean. "F1T" answers the board's temperature sensor, "G1T" the averaged round-trip delay
// of the fiber in 0.1 ns.
//
// Power of a lit laser: -3 dBm at DAC 4095, 10 log10(DAC / 4095) below that. The meter reports
// range 1 with ADC = 10^((P + 70) / 10) (ten of them still add up within 32 bits), so a
// reading is linear in milliwatts and a loss against a reference taken at 0 dB comes out as
// the fiber's attenuation. The sample blocks are on the same ADC scale (their DC level is
// that count, a tone line 0.9 of it), so that the factory's one range offset (-70) gives the
// power from either answer; a sample saturates at MaxSampleCount (about +8 dBm).
//
// As a return-loss head (setReturnLossHead) the meter sits behind a coupler on the source's own
// port: "D1M" then answers, per laser, the light that comes back, the coupler's own
// back-reflection plus the reflectance set on the fiber end, both as fractions of the lit
// laser's power (dark lasers read as no light); "L0A" answers how many lasers are lit.
class OpticsModel
{
public:
    static constexpr int Lasers = 4;
    // Full scale of a sample of the blocks: the analyzer takes samples up to (2^41 - 1) / 10000
    // through its window (gain up to 2.33).
    static constexpr int MaxSampleCount = 90000000;
    // The meter's range offset that turns the model's ADC counts (loss sequence and sample
    // blocks alike) into dBm: one count at -70 dBm.
    static constexpr double RangeOffsetDb = -70.0;

    OpticsModel();

    // Answers one command line of the MCU protocol; false when the default MCU answer applies.
    bool respond(const QByteArray &line, QByteArray &answer);

    void setAttenuationDb(double db);
    // Joins the meter of this model to the source of another instrument's model through the
    // fiber: the meter then sees the far end's lit lasers (by wavelength) instead of its own.
    void connectFarEnd(const OpticsModel *farEnd);
    // The loss of the fiber from the far end at a wavelength, in place of the one attenuation
    // (a bench with a loss per fiber and wavelength); infinite for a cut fiber.
    void setFarEndLoss(std::function<double(int wavelength)> lossDb);
    // Whether the link transmitter is lit: multiplexer position 1 with a laser lit.
    bool linkTransmitterLit() const;
    // Called before a command that may change what the source lights (laser selection, on/off,
    // DAC, multiplexer) is applied, on the thread that answers the command and without the
    // model's lock: the fiber bench there passes what the unit's link line sent under the light
    // it had (FiberLinkRelay::settle).
    void setBeforeLightChange(std::function<void()> hook);
    int laserMux() const;
    void setTmp75Temperature(int tenthsDegree);
    // The round-trip propagation delay that the averaged length measurement ("G1T") reports, in
    // units of 0.1 ns; 0 without a source (no fiber to measure).
    void setRoundTripDelay(std::function<double()> delayNs);
    // Modulation frequency of the lit laser of a wavelength ("L<n>S", Hz x 10), Hz; 0 when none
    // was set (the laser then carries its wavelength's identification tone) or none is lit;
    // UnmodulatedHz after "L<n>S" with 0 (a plain carrier without any tone).
    static constexpr double UnmodulatedHz = -1.0;
    double emittedModulationHz(int wavelength) const;
    // Spectral line of a tone in the MCU's 256-sample blocks (96 us apart): 40.69 Hz per line.
    static int lineForFrequency(double hz);
    // Power the source puts into the fiber at a wavelength, dBm; -inf when no laser of that
    // wavelength is lit.
    double emittedDbm(int wavelength) const;
    void setWavelengths(const QVector<int> &nm);
    // A serial source that lights its selected lasers one at a time, each for `ms` (by the
    // clock), as a serial multi-wavelength source does; "T1R" then answers the laser lit now.
    // 0 (the default) lights every selected laser of the sequence at once.
    void setSerialDwellMs(int ms);
    // Return-loss head: the meter measures the light reflected into the source's port.
    void setReturnLossHead(bool on);
    // Back-reflection of the head's coupler and reflectance of the fiber end, in dB (negative;
    // -inf for none).
    void setCouplerReflectanceDb(double db);
    void setFiberEndReflectanceDb(double db);
    // Power reflected back into the meter from laser n (0-based), dBm; -inf when it is dark.
    double reflectedDbm(int laser) const;
    // Number of lasers lit now (by the sequence or one by one).
    int litCount() const;
    // What the source lights now, as the simulators' control sockets tell it:
    // "lit=<lasers lit> link=<1: the link transmitter is lit, else 0>".
    QByteArray lightState() const;
    // The state the source commands left; for tests and the control of the simulated peer.
    bool sequenceOn() const;
    QVector<bool> selected() const;
    QVector<int> dacValues() const;
    // Power entering the meter from laser n (0-based), dBm; -inf when it is dark.
    double receivedDbm(int laser) const;
    static int adcForDbm(double dbm);
    static int toneLineForWavelength(int nm);

private:
    bool lit(int laser) const;
    int countLit() const;
    double powerDbm(int laser) const;
    double sourceDbm(int laser) const;
    double meterInputDbm(int channel) const;
    QVector<int> lossSamples() const;
    double reflectedPowerDbm(int laser) const;
    // What a sample block is made of: the range word, the DC level and the tones (line, amplitude).
    struct BlockShape
    {
        int range = 0;
        double dc = 0.0;
        QVector<QPair<int, double>> tones;
        bool operator==(const BlockShape &other) const
        {
            return range == other.range && dc == other.dc && tones == other.tones;
        }
    };
    BlockShape blockShape() const;
    static QVector<int> sampleBlock(const BlockShape &shape);
    // The answer to a sampling line; the last one is kept and sent again while the block's
    // shape is the same.
    QByteArray sampleBlockAnswer(const QByteArray &line);

    mutable std::mutex m_mutex;
    bool m_sequenceOn = false;
    QVector<bool> m_selected = QVector<bool>(Lasers, false);
    QVector<bool> m_laserOn = QVector<bool>(Lasers, false);
    QVector<int> m_dac = QVector<int>(Lasers, 0);
    QVector<int> m_wavelengths{1310, 1550, 1490, 1625};
    double m_attenuationDb = 0.0;
    bool m_returnLossHead = false;
    double m_couplerReflectanceDb = -60.0;
    double m_fiberEndReflectanceDb = -std::numeric_limits<double>::infinity();
    const OpticsModel *m_farEnd = nullptr;
    std::function<double(int)> m_farEndLoss;
    std::function<double()> m_roundTripDelayNs;
    std::function<void()> m_beforeLightChange;
    // The far end's light per laser of this model's wavelengths, read for the current answer.
    QVector<double> m_farLight;
    QVector<double> m_farTone;
    QVector<double> m_modulationHz = QVector<double>(Lasers, 0.0);
    int m_serialPosition = Lasers - 1;
    int m_serialDwellMs = 0;
    QElapsedTimer m_serialClock;
    // The laser (0-based) the clocked sequence lights now; -1 when none is selected.
    int clockedSerialLaser() const;
    int m_laserMux = 0;
    int m_range = 0;
    int m_tmp75 = 285;
    BlockShape m_lastBlockShape;
    QByteArray m_lastBlockHeader;
    QByteArray m_lastBlockAnswer;
};

#endif
