// fpgasim: an optics head's FPGA for the simulated instrument. Serves the FPGA register
// protocol on a pseudo-terminal linked as $INSTR_ROOT/dev/<device> (default ttymxc1).
// "fpgasim <device> ponextended" plays the PON extended head's FPGA, synchronised to an OLT that
// sends its PON-ID message (class B+, transmit level +5.0 dBm) every second. With FPGASIM_OLT=1
// the FPGA is the PON emulator's: the downstream side of a GPON OLT.
#include "fpgapeer.h"
#include "oltmodel.h"
#include "ponextendedfpga.h"
#include "ptypeerprogram.h"
#include "toolusage.h"

#include <QCoreApplication>

#include <cstring>

int main(int argc, char **argv)
{
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: fpgasim [device [ponextended]]\n"
                                         "Serves an optics head's FPGA on $INSTR_ROOT/dev/<device> (default ttymxc1); "
                                         "\"ponextended\" plays the PON extended head's, FPGASIM_OLT=1 the PON "
                                         "emulator's.\n");
        end != ToolUsage::GoOn)
        return end;
    QCoreApplication app(argc, argv);
    // the models outlive the peer, whose thread calls them
    OltModel olt;
    PonExtendedFpga ponExtended;
    FpgaPeer peer;
    if (argc > 2 && std::strcmp(argv[2], "ponextended") == 0) {
        ponExtended.attach(peer);
        ponExtended.setPonIdEvery(1000, PonExtendedFpga::ponIdPloam(0x20, QByteArrayLiteral("NORVPON"), 350));
    } else if (qEnvironmentVariable("FPGASIM_OLT") == QLatin1String("1")) {
        olt.attach(peer);
    }
    return runPtyPeerProgram(peer, "fpgasim", argc, argv);
}
