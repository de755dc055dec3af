#include "fiberbenchjoin.h"

#include "fiberlinkrelay.h"
#include "opticsmodel.h"

void joinThroughFiber(FiberLinkRelay &relay, OpticsModel &a, OpticsModel &b)
{
    a.connectFarEnd(&b);
    b.connectFarEnd(&a);
    a.setFarEndLoss([&relay](int wavelength) { return relay.lossDb(FiberLinkRelay::B, wavelength); });
    b.setFarEndLoss([&relay](int wavelength) { return relay.lossDb(FiberLinkRelay::A, wavelength); });
    a.setRoundTripDelay([&relay] { return relay.roundTripDelayNs(); });
    b.setRoundTripDelay([&relay] { return relay.roundTripDelayNs(); });
    relay.setTransmitterProbe(FiberLinkRelay::A, [&a] { return a.linkTransmitterLit(); });
    relay.setTransmitterProbe(FiberLinkRelay::B, [&b] { return b.linkTransmitterLit(); });
    // what a unit's link line sent goes by the light it was sent with, however late the bench reads it
    a.setBeforeLightChange([&relay] { relay.settle(); });
    b.setBeforeLightChange([&relay] { relay.settle(); });
}
