// fpgasim: an optics head's FPGA for the simulated instrument. Serves the FPGA register
// protocol on a pseudo-terminal linked as $INSTR_ROOT/dev/<device> (default ttymxc1).
// "fpgasim <device> ponextended" plays the PON extended head's FPGA, synchronised to an OLT that
// sends its PON-ID message (class B+, transmit level +5.0 dBm) every second. "fpgasim <device>
// ponemu" (or FPGASIM_OLT=1 without a head named) plays the PON emulator's FPGA: the downstream
// side of a GPON OLT.
#include "fpgapeer.h"
#include "oltmodel.h"
#include "ponextendedfpga.h"
#include "ptypeerprogram.h"
#include "toolusage.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstring>

int main(int argc, char **argv)
{
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: fpgasim [device [ponextended|ponemu]]\n"
                                         "Serves an optics head's FPGA on $INSTR_ROOT/dev/<device> (default ttymxc1); "
                                         "\"ponextended\" plays the PON extended head's, \"ponemu\" (or FPGASIM_OLT=1 "
                                         "without a head) the PON emulator's.\n",
                                         {}, 2);
        end != ToolUsage::GoOn)
        return end;
    QCoreApplication app(argc, argv);
    // the models outlive the peer, whose thread calls them
    OltModel olt;
    PonExtendedFpga ponExtended;
    FpgaPeer peer;
    const char *head = argc > 2 ? argv[2] : "";
    if (std::strcmp(head, "ponextended") == 0) {
        ponExtended.attach(peer);
        ponExtended.setPonIdEvery(1000, PonExtendedFpga::ponIdPloam(0x20, QByteArrayLiteral("NORVPON"), 350));
    } else if (std::strcmp(head, "ponemu") == 0 || (!*head && qEnvironmentVariable("FPGASIM_OLT") == QLatin1String("1"))) {
        olt.attach(peer);
    } else if (*head) {
        QTextStream(stderr) << "fpgasim: unknown head " << head << " (ponextended or ponemu)" << Qt::endl;
        return 2;
    }
    return runPtyPeerProgram(peer, "fpgasim", argc, argv);
}
