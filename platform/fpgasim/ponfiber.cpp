#include "ponfiber.h"

#include "oltmodel.h"
#include "ponextendedfpga.h"

void joinThroughDownstreamFiber(OltModel &olt, PonExtendedFpga &head)
{
    head.setSynced(olt.transmitting());
    olt.setDownstream([&head](bool transmitting, const QByteArray &ploamd) {
        head.setSynced(transmitting);
        if (!ploamd.isEmpty())
            head.queuePloam(ploamd);
    });
}
