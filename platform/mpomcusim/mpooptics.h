#ifndef MPOOPTICS_H
#define MPOOPTICS_H

#include "kerneldrvsimcontrol.h"
#include "mtvboardstate.h"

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
// -10, -30, -50 and -70 dB for ranges 1 to 4: range 4 is the most sensitive, range 1 takes the
// strongest light. A dark fiber reads range 4, ADC 0.
// "P@K" / "P@k": the offset measurement and its 48 offsets (the ones last sent with "P@O", else
// 0). "S01E001" reflects its parameter. Length: "G@T" starts it, "G01t000" answers the
// round-trip delay in counts of 0.1 ns (2 x index x length / c). "G@E" with 1 or 0 switches the
// source side's length-measurement light on or off; the receiver's "P@H" with d ticks (50 ms
// each) observes the partner's: the MCU stays busy until that light has come and gone and d
// ticks more (at most 3 s for it to come, 6 s until it goes; no wait without a link partner).
//
// Source. Source s (1, 2) is lit while bit s-1 (singlemode output) or s+1 (multimode output) of
// the driver node's PCF8574 port is set and its running output power (MCP4728, 0 to 4095) is
// above 0: maximum power + 10 log10(value / 4095) dBm at its wavelength (850 and 1300 nm unless
// set), on the fiber "L@C" selected (0 lights none). Until a fiber is selected the light leaves
// on fiber 3, the position of the fiber-link laser: a receiver selects no fiber, and its
// source 1 (bit 0) is that laser.
//
// TIA inputs. Three detectors sit behind the fibers of TiaPositions (3, 4 and 10 unless set, as
// the source's device data names them); "L00A000" answers their values, the dark value plus
// TiaCountsPerMw per mW of the light arriving there, at most 4095. "L@X" selects the input
// (1 to 3) whose comparator feeds the fiber-link receiver.
//
// Fiber-link receiver. The unit receives the partner's link signal while light of at least
// LinkDetectorDbm arrives on the photodiode of its link fiber (5 unless set; the receiver's
// link detector), or while the selected TIA input lies above the comparator threshold (the
// driver node's DAC7571) and that threshold above the dark value (the source side's).
class MpoOpticsModel
{
public:
    static constexpr int Fibers = 12;
    static constexpr int LinkTransmitterFiber = 3;
    static constexpr int TiaInputs = 3;
    static constexpr int TiaDarkCounts = 16;
    static constexpr double TiaCountsPerMw = 8000.0;
    static constexpr int TiaMaxCounts = 4095;
    static constexpr double LinkDetectorDbm = -45.0;
    // How far below a fiber's light the light it puts on the other fibers of a real MPO link and
    // receiver lies (dB): an unlit fiber stays dark to the polarity receiver, whose detection
    // ends 47 dB below a fully lit fiber (MpoPolarityModel::LitDbm).
    static constexpr double LinkIsolationDb = 60.0;
    // Per wavelength (nm) the 12 powers in dBm; NaN for a dark fiber.
    using Light = QMap<int, QVector<double>>;

    MpoOpticsModel();

    bool respond(const QByteArray &line, QByteArray &answer);
    // The work of a line while the MCU is busy (MpoMcuPeer::setWork): the reading of the
    // measurement triggers (without this hook "P00V000" reads the fibers when it is asked) and
    // the length observation.
    void work(const QByteArray &line);
    static constexpr int LengthTickMs = 50;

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
    // The fibers behind the three TIA inputs: three fibers 1..12, each used once.
    bool setTiaPositions(const QVector<int> &fibers);
    // The photodiode of the fiber-link receiver, 1..12.
    bool setLinkDetectorFiber(int fiber);

    // Line commands (mpomcusim's control socket): "far <nm> <12 dBm values, '-' dark>",
    // "far <nm>" (that wavelength removed), "far clear", "leak <isolation dB> [reach]", "leak off",
    // "adapter straight|crossed59", "tia <3 fibers>", "tia" (answers "OK values=<v1>,<v2>,<v3>
    // positions=<f1>,<f2>,<f3> input=<selected input>").
    // Answers "OK" or "ERR <reason>"; false when the command is not one of these.
    bool control(const QStringList &words, QString &answer);

    // --- the link model's side
    void setLinkInput(std::function<Light()> input);
    void setLinkLength(std::function<double()> roundTripCounts);
    void setPartnerLengthLight(std::function<bool()> on);
    // Whether this unit sends its length-measurement light ("G@E" 1).
    bool lengthLightOn() const;
    // What this unit's source sends into its port.
    Light transmitted() const;

    // Whether the partner's fiber-link signal reaches this unit's fiber-link receiver.
    bool receivesFiberLink() const;

    // --- read-outs for tests
    // The light on each receiver fiber, in dBm (leakage included); -inf when dark.
    QVector<double> receivedDbm() const;
    // The values of the three TIA inputs.
    QVector<int> tiaValues() const;
    static int tiaCounts(double mw);
    // The (range, ADC) a receiver fiber reports for a power.
    static void reading(double dbm, int &range, int &adc);
    static double rangeFactorDb(int range) { return 10.0 - 20.0 * range; }
    int sourceFiber() const;
    QVector<int> calibrationOffsets() const;

private:
    // What the driver node reports of the optics board; ok false when it cannot be read.
    struct Board
    {
        bool ok = false;
        int port = 0;
        int power[2] = {0, 0};
        int threshold = 0;
    };
    Board board() const;
    // The light arriving at each photodiode in mW (far end and link, through the own adapter).
    QVector<double> arrivingMw() const;
    QVector<double> measure() const;

    mutable std::mutex m_mutex;
    // the board is read on every reading of the light: from the state the drivers' simulator
    // shares beside the node, or (a simulator without it) over one kept control connection
    mutable MtvBoardState::Reader m_boardState;
    mutable KernelDriverSimulatorConnection m_driver;
    Light m_far;
    double m_isolationDb;
    int m_reach = 1;
    double m_lengthMetre = 0.0;
    double m_index = 1.5;
    std::function<Light()> m_linkInput;
    std::function<double()> m_linkLength;
    std::function<bool()> m_partnerLengthLight;
    bool m_lengthLight = false;
    QVector<double> m_lastMeasured;
    QVector<int> m_offsets;
    int m_sourceFiber = LinkTransmitterFiber;
    QVector<int> m_tiaPositions{3, 4, 10};
    int m_tiaInput = 0;
    int m_linkDetectorFiber = 5;
    bool m_crossedAdapter = false;
    int m_wavelength[2] = {850, 1300};
    double m_maxDbm = -3.0;
};

#endif
