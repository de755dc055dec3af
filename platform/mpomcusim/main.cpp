// mpomcusim: the MPO platform microcontroller for the simulated instrument. Serves the MCU
// protocol on a pseudo-terminal linked as $INSTR_ROOT/dev/<device> (default ttymxc1). With
// MPOMCUSIM_PDA12=1 the receiver carries the 12-photodiode array of the production test.
#include "mpomcupeer.h"
#include "photodiodearray.h"
#include "ptypeerprogram.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PhotodiodeArrayModel array; // outlives the peer, whose thread calls it
    MpoMcuPeer peer;
    if (qEnvironmentVariable("MPOMCUSIM_PDA12") == QLatin1String("1"))
        peer.setResponder([&array](const QByteArray &line, QByteArray &answer) { return array.respond(line, answer); });
    return runPtyPeerProgram(peer, "mpomcusim", argc, argv);
}
