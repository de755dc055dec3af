#ifndef FIBERLINKRELAY_H
#define FIBERLINKRELAY_H

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// The duplex fiber between two simulated instruments, A and B: each unit's fiber-link port
// ("/dev/ttymxc2" in its own instrument root) is the slave of a pseudo-terminal, and the bench
// passes the bytes one unit writes to the other, unchanged, while the sender's link
// transmitter is lit and the fibers are not cut. Bytes sent with the transmitter dark, or over
// a cut fiber, are lost, as light that never arrives.
//
// The fiber's optics for the models of the two units: fiber 1 carries A's light to B and fiber
// 2 B's light to A; after a swap it is the other way round. Each fiber has an attenuation per
// wavelength (0 dB unless set) and both have the same length.
class FiberLinkRelay
{
public:
    enum Side { A = 0, B = 1 };

    FiberLinkRelay();
    ~FiberLinkRelay();
    FiberLinkRelay(const FiberLinkRelay &) = delete;
    FiberLinkRelay &operator=(const FiberLinkRelay &) = delete;

    // Opens the two lines and starts passing bytes; false when a pseudo-terminal cannot be made.
    bool start();
    void stop();
    QString slavePath(Side side) const { return m_slavePath[side]; }
    // Makes `path` (a full path, for example <root of A>/dev/ttymxc2) a link to the side's line.
    bool linkAs(Side side, const QString &path);

    // --- controls, callable from any thread
    void setTransmitterLit(Side side, bool lit);
    // Asks `lit` (from the bench's thread) in place of the flag above: the unit's optics model.
    void setTransmitterProbe(Side side, std::function<bool()> lit);
    bool transmitterLit(Side side) const;
    void setCut(bool cut);
    bool isCut() const;
    void setSwapped(bool swapped);
    bool isSwapped() const;
    // Attenuation of fiber 1 or 2 at a wavelength in nm; NaN and infinity are refused.
    bool setAttenuationDb(int fiber, int wavelength, double db);
    double attenuationDb(int fiber, int wavelength) const;
    // Length of the fibers in metres; negative, NaN or infinite values are refused.
    bool setLengthMetre(double metres);
    double lengthMetre() const;

    // Group index of the fibers (1.0 to 2.0; 1.4677 unless set) and the round-trip delay it
    // gives with the length: 2 x length x index / c, in ns.
    bool setRefractionIndex(double index);
    double refractionIndex() const;
    double roundTripDelayNs() const;

    // The fiber that carries the light `from` sends, and its attenuation at a wavelength; an
    // infinite loss when the fibers are cut.
    int fiberFrom(Side from) const;
    double lossDb(Side from, int wavelength) const;

    // Bytes passed on and dropped so far, per sending side.
    qint64 passedBytes(Side from) const { return m_passed[from]; }
    qint64 droppedBytes(Side from) const { return m_dropped[from]; }
    // Bytes a unit has written that the bench has not read yet.
    qint64 unreadBytes(Side from) const;

    // Passes on (or drops) at once what both units have written so far, by the light now. To be
    // called before the light changes (a transmitter switched, the fibers cut), so that bytes
    // go by the light they were sent with even when the bench's thread has not read them yet
    // (it is held up on a loaded machine).
    void settle();

    // A bench held up on a loaded machine, for tests: what a unit writes is read by the bench's
    // thread only `ms` after it arrives (0: at once; at most 10000).
    bool setHoldUpMs(int ms);
    int holdUpMs() const { return m_holdUpMs; }

private:
    void run();
    // Reads what `from` has written and passes it on or drops it by the light now (waiting up to
    // 100 ms for a receiver that does not read, when `mayWait`); false when nothing was there.
    bool pass(Side from, bool mayWait);
    // Reads and passes everything `from` has written; with its side's passing lock held.
    void passAll(Side from, bool mayWait);

    int m_master[2] = {-1, -1};
    int m_slave[2] = {-1, -1}; // kept open so the lines stay up between opens of the programs
    int m_wake[2] = {-1, -1};
    QString m_slavePath[2];
    QString m_link[2];
    std::thread m_thread;
    mutable std::mutex m_mutex;
    // held while one side's bytes are read and judged: a change of the light waits for it
    std::mutex m_passing[2];
    bool m_lit[2] = {false, false};
    std::function<bool()> m_probe[2];
    bool m_cut = false;
    bool m_swapped = false;
    QMap<QPair<int, int>, double> m_attenuation;
    double m_lengthMetre = 0.0;
    double m_refractionIndex = 1.4677;
    std::atomic<qint64> m_passed[2];
    std::atomic<qint64> m_dropped[2];
    std::atomic<int> m_holdUpMs{0};
};

#endif
