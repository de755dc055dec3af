// fpgasim: an optics head's FPGA for the simulated instrument. Serves the FPGA register
// protocol on a pseudo-terminal linked as $INSTR_ROOT/dev/<device> (default ttymxc1). With
// FPGASIM_OLT=1 the FPGA is the PON emulator's: the downstream side of a GPON OLT.
#include "fpgapeer.h"
#include "oltmodel.h"
#include "ptypeerprogram.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    OltModel olt; // outlives the peer, whose thread calls it
    FpgaPeer peer;
    if (qEnvironmentVariable("FPGASIM_OLT") == QLatin1String("1"))
        olt.attach(peer);
    return runPtyPeerProgram(peer, "fpgasim", argc, argv);
}
