// mpomcusim: the MPO platform microcontroller for the simulated instrument. Serves the MCU
// protocol on a pseudo-terminal linked as $INSTR_ROOT/dev/<device> (default ttymxc1).
#include "mpomcupeer.h"
#include "ptypeerprogram.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    MpoMcuPeer peer;
    return runPtyPeerProgram(peer, "mpomcusim", argc, argv);
}
