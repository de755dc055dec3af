#ifndef MPOPOLARITY_H
#define MPOPOLARITY_H

#include "mpooptics.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QPair>
#include <QVector>

#include <functional>

#include <mutex>

// The polarity test of the simulated MPO optics, chained in front of MpoOpticsModel::respond.
//
// Source side: "L@S" sets the modulation of source 1 or 2 (object id) in tenths of a hertz.
// Whenever this unit's source changes ("L@C", "L@S"), the partner's receiver takes note of the
// light that arrives on each of its fibers and of the modulation it carries (source 1's when its
// 850 nm light is there, else source 2's).
// Receiver side: "P00Q000" (trigger) starts a polarity test; "P00q000" answers its error code
// (1 some light seen, 2 none) and "P00V000", until the next measurement trigger, answers per
// receive fiber status (1 lit), the light in tenths of a dBm above -100 dBm and the frequency in
// hertz of what arrived there within the last WindowMs, so a sweep of the source is seen whole.
//
// The receiver measures a modulation over time, as a frequency counter does: a fiber's frequency
// is the modulation its light has carried for GateMs without a change, or, for a lit spell
// shorter than that (a fast sweep), the modulation it carried longest in the spell. What a fiber
// carries for a moment while the source switches (the new fiber lit before its own modulation is
// set) is no measured frequency: an "L@S" that comes as the next command after an "L@C" follows
// it on the real MCU within a millisecond or two, so the new fiber carries its own modulation
// from the switch on, however long this host took between the two lines (a loaded machine, or a
// queue sent in a burst after an MCU pause). A switch followed by any other command leaves the
// new fiber with the modulation it carries, from the switch on.
// Each unit's MCU answers on a thread of its own. A look of the receiver (its trigger and
// read-outs) never falls inside a step of the partner's source: the step and the receiver's note
// of it are one, so a look finds the new fiber lit together with the switch that lit it, never
// lit as steady light while this host is slow between the two.
class MpoPolarityModel
{
public:
    static constexpr int WindowMs = 3000;
    static constexpr int GateMs = 60;
    // Light below this counts as dark.
    static constexpr double LitDbm = -50.0;

    explicit MpoPolarityModel(MpoOpticsModel &optics);

    // Joins two units both ways (the same units the link model joins).
    static void join(MpoPolarityModel &a, MpoPolarityModel &b);

    bool respond(const QByteArray &line, QByteArray &answer);

    // Modulation of source 1 or 2 in hertz.
    double modulation(int source) const;

    // The model's clock in milliseconds (tests step it); a steady clock unless set.
    void setClock(std::function<qint64()> clock);

private:
    struct Seen
    {
        qint64 atMs = -1;
        double dbm = 0.0;
        double hertz = 0.0;
    };
    // What arrives on one receive fiber: the modulation since `sinceMs` and, for the lit spell
    // since `spellMs`, how long it carried each modulation.
    struct Arriving
    {
        bool lit = false;
        double dbm = 0.0;
        double hertz = 0.0;
        qint64 sinceMs = 0;
        // lit by the partner's fiber switch, its modulation not set yet: not measured
        bool switching = false;
        QVector<QPair<double, qint64>> spell;
    };
    // What the partner's source did before this unit's receiver looks.
    enum class SourceEvent { None, FiberSwitched, SwitchModulated };
    // Notes what arrives at this unit's receiver now, from the partner's source: a look of this
    // unit's receiver (its trigger and read-outs).
    void sample();
    // The same with m_lookMutex held, after the partner's source did `event`.
    void sampleLooking(SourceEvent event);
    // The partner's fiber switch is over without a modulation of its own.
    void endSwitch();
    void sourceChanged(SourceEvent event);
    qint64 now() const;

    MpoOpticsModel &m_optics;
    MpoPolarityModel *m_partner = nullptr;
    mutable std::mutex m_mutex;
    // Held while this unit's receiver looks at what arrives, and by the partner while its source
    // changes what is sent until this receiver has taken note of it. Taken before any other lock
    // of either unit; nobody holds both units' look locks.
    std::mutex m_lookMutex;
    double m_modulation[2] = {0.0, 0.0};
    bool m_polarityMode = false;
    // Source side: the last command was a fiber switch ("L@C").
    bool m_switchPending = false;
    QElapsedTimer m_clock;
    std::function<qint64()> m_testClock;
    QVector<Seen> m_seen;
    QVector<Arriving> m_arriving;
};

#endif
