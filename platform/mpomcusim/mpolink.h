#ifndef MPOLINK_H
#define MPOLINK_H

#include "mpooptics.h"

#include <QString>
#include <QVector>

#include <mutex>

// The MPO link between two simulated instruments' MPO ports, A and B: the light each unit's
// source sends arrives at the other unit's receiver through the fiber map, with a loss per
// fiber and wavelength; both units' length measurements report the link's round trip.
//
// Fiber map: A's fiber i arrives on B's fiber map[i - 1] (0: the fiber is missing); B's light
// goes the same way back. Polarity A is straight (i -> i), B reversed (i -> 13 - i), C pairs
// flipped (1 <-> 2, 3 <-> 4, ...); a crossed 5-9 adapter at B's end swaps B's fibers 5 and 9.
// Losses are numbered by A's fiber. Each unit's TIA inputs and fiber-link receiver see what
// arrives from the other (a receiver's fiber-link laser leaves on its fiber 3). The models must
// outlive the link.
class MpoLink
{
public:
    enum Side { A = 0, B = 1 };

    MpoLink(MpoOpticsModel &a, MpoOpticsModel &b);
    ~MpoLink();
    MpoLink(const MpoLink &) = delete;
    MpoLink &operator=(const MpoLink &) = delete;

    // 12 entries, each 0 or a fiber 1..12 used once.
    bool setFiberMap(const QVector<int> &map);
    bool setPolarity(const QString &type);
    void setCrossed59(bool crossed);
    // The cord between the two ports pulled out (a test reference cord taken off a port): no
    // light reaches either side until it is plugged in again.
    void setCut(bool cut);
    // Loss of A's fiber 1..12 at a wavelength (600..1700 nm); 0 dB unless set. NaN, infinite or
    // negative losses are refused.
    bool setLossDb(int fiber, int wavelength, double db);
    bool setLengthMetre(double metres);
    bool setRefractionIndex(double index);
    // The round trip in counts of 0.1 ns.
    double roundTripCounts() const;
    // The fiber of the other side where light of `fiber` of `from` arrives, 0 when none.
    int farFiber(Side from, int fiber) const;
    // The photodiode of both units' fiber-link receivers (5 unless set).
    bool setLinkFiber(int fiber);
    // Whether the light `from` sends reaches the other unit's fiber-link receiver: what `from`
    // sends on its fiber-link line then arrives (MpoOpticsModel::receivesFiberLink).
    bool carriesFiberLink(Side from) const;
    QString status() const;

    // Line commands (mpomcusim's control socket): "map <12 fibers>", "polarity A|B|C",
    // "crossed on|off", "cut on|off", "loss <fiber> <nm> <dB>", "length <m>", "index <n>",
    // "linkfiber <n>", "status". Answers
    // "OK ..." or "ERR <reason>"; false when the command is not one of these.
    bool control(const QStringList &words, QString &answer);

private:
    MpoOpticsModel::Light arriving(Side at) const;

    MpoOpticsModel *m_model[2];
    mutable std::mutex m_mutex;
    QVector<int> m_map;
    bool m_crossed = false;
    bool m_cut = false;
    QMap<QPair<int, int>, double> m_loss;
    double m_lengthMetre = 0.0;
    double m_index = 1.5;
    int m_linkFiber = 5;
};

#endif
