// fpgasim: an optics head's FPGA for the simulated instrument. Serves the FPGA register
// protocol on a pseudo-terminal linked as $INSTR_ROOT/dev/<device> (default ttymxc1).
// "fpgasim <device> ponextended" plays the PON extended head's FPGA, synchronised to an OLT that
// sends its PON-ID message (class B+, transmit level +5.0 dBm) every second.
#include "fpgapeer.h"
#include "ponextendedfpga.h"
#include "ptypeerprogram.h"

#include <QCoreApplication>

#include <cstring>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FpgaPeer peer;
    PonExtendedFpga ponExtended;
    if (argc > 2 && std::strcmp(argv[2], "ponextended") == 0) {
        ponExtended.attach(peer);
        ponExtended.setPonIdEvery(1000, PonExtendedFpga::ponIdPloam(0x20, QByteArrayLiteral("NORVPON"), 350));
    }
    return runPtyPeerProgram(peer, "fpgasim", argc, argv);
}
