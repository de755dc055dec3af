#ifndef MPOTIER1PAIR_H
#define MPOTIER1PAIR_H

#include "fiberlinkrelay.h"
#include "mpolink.h"
#include "mpounit.h"

#include <QString>

#include <functional>
#include <memory>

// Two simulated MPO instruments for the MPO Tier 1 test end to end: the receiver (MeasCertMulti)
// on one, the source side (MeasCertMultiSrc) on the other, their MPO ports joined by the link
// model (polarity A, 99.93 m) and their fiber-link ports by the bench's relay.
class MpoTier1Pair
{
public:
    static const QString receiverApp;
    static const QString sourceApp;
    static constexpr double LinkMetre = 99.93;

    // What the receiver reports as /FIB_LNGT for the link at `metres` after a reference taken
    // with it at `referenceMetres`: the source side's round trips in counts of 0.1 ns through the
    // link's index, their difference in metres of the cable's index (both 1.5), less the 2 m
    // trace cord of the default one-cord reference, to one decimal.
    static double reportedLengthMetre(double metres, double referenceMetres = 0.0);

    // Sets both units up and starts both programs; empty, or what failed.
    QString start();
    // Ends both programs (their output kept under $MPO_PAIR_LOGS.rcv/.src when that is set).
    void stop();
    // Empty once both processes' test state machines are in `state`, else both states and logs.
    QString bothIn(const QString &state, int timeoutMs = 30000);
    // Empty when both processes stay in `state` for `ms` without passing through ErrorState
    // (no lost link, no new connection), else what happened.
    QString bothStayIn(const QString &state, int ms);
    // The source side asks for a test until the command is taken (false after 10 s), and whether
    // that test is done on both sides.
    bool requestTest();
    bool testDone();
    // Kills the program of `unit` (kill -9) once `busy` holds, waits until the other unit has
    // dropped the link, starts the program again and waits until the pair is synchronised and
    // idle. Empty, or what failed.
    QString killAndResync(MpoUnit &unit, const std::function<bool()> &busy);
    // A store command of the source side (":STOR:IMM", ":STOR:IMM:REN"), which is answered once
    // the receiver has said what it did: the answer is waited for with the event loop running,
    // as the link model and the relay between the units run in this process. "(no reply: ...)"
    // when none comes.
    QString sourceStore(const QString &header, const QStringList &params = {});

    MpoUnit receiver{"rcv"};
    MpoUnit source{"src"};
    FiberLinkRelay fiber;
    std::unique_ptr<MpoLink> link;
};

#endif
