#ifndef MPOPOLARITY_H
#define MPOPOLARITY_H

#include "mpooptics.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QVector>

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
class MpoPolarityModel
{
public:
    static constexpr int WindowMs = 3000;
    // Light below this counts as dark.
    static constexpr double LitDbm = -50.0;

    explicit MpoPolarityModel(MpoOpticsModel &optics);

    // Joins two units both ways (the same units the link model joins).
    static void join(MpoPolarityModel &a, MpoPolarityModel &b);

    bool respond(const QByteArray &line, QByteArray &answer);

    // Modulation of source 1 or 2 in hertz.
    double modulation(int source) const;

private:
    struct Seen
    {
        qint64 atMs = -1;
        double dbm = 0.0;
        double hertz = 0.0;
    };
    // Notes what arrives at this unit's receiver now, from the partner's source.
    void sample();
    void sourceChanged();

    MpoOpticsModel &m_optics;
    MpoPolarityModel *m_partner = nullptr;
    mutable std::mutex m_mutex;
    double m_modulation[2] = {0.0, 0.0};
    bool m_polarityMode = false;
    QElapsedTimer m_clock;
    QVector<Seen> m_seen;
};

#endif
