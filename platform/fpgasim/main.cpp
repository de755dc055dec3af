// fpgasim: an optics head's FPGA for the simulated instrument. Serves the FPGA register
// protocol on a pseudo-terminal linked as $INSTR_ROOT/dev/<device> (default ttymxc1).
#include "fpgapeer.h"
#include "ptypeerprogram.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FpgaPeer peer;
    return runPtyPeerProgram(peer, "fpgasim", argc, argv);
}
