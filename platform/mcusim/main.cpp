// mcusim: the instrument's main microcontroller for the simulated instrument. Serves the MCU
// protocol on a pseudo-terminal linked as $INSTR_ROOT/dev/<device> (default ttymxc1).
#include "mcupeer.h"
#include "ptypeerprogram.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    McuPeer peer;
    return runPtyPeerProgram(peer, "mcusim", argc, argv);
}
