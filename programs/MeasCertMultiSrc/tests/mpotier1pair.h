#ifndef MPOTIER1PAIR_H
#define MPOTIER1PAIR_H

#include "fiberlinkrelay.h"
#include "mpolink.h"
#include "mpounit.h"

#include <QString>

#include <memory>

// Two simulated MPO instruments for an MPO Tier 1 test end to end: the receiver (MeasCertMulti,
// "MPO-RCV") on one, the source side (MeasCertMultiSrc, "MPO-SRC") on the other, their MPO ports
// joined by the link model (polarity A, 99.93 m) and their fiber-link ports by the bench's relay.
class MpoTier1Pair
{
public:
    static const QString receiverApp; // "revo1mfr"
    static const QString sourceApp;   // "revo1mfs"

    // Units, identities, device data, the link and both programs; a failure names its step.
    QString start();
    void stop();
    // Empty once both processes' /STAT_MACH_INFO read `state`, else what each reads and their logs.
    QString bothIn(const QString &state, int timeoutMs = 30000);

    MpoUnit receiver{"rcv"};
    MpoUnit source{"src"};
    FiberLinkRelay fiber;
    std::unique_ptr<MpoLink> link;
};

#endif
