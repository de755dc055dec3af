// mcusim: the instrument's main microcontroller for the simulated instrument. Serves the MCU
// protocol on a pseudo-terminal linked as $INSTR_ROOT/dev/<device> (default ttymxc1), with the
// optics model behind it: the source commands light the lasers, the meter's answers see them
// through a fiber of MCUSIM_FIBER_LOSS_DB dB (default 0).
#include "mcupeer.h"
#include "opticsmodel.h"
#include "ptypeerprogram.h"

#include <QCoreApplication>

#include <cmath>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    OpticsModel optics;
    bool ok = false;
    const double loss = qEnvironmentVariable("MCUSIM_FIBER_LOSS_DB").toDouble(&ok);
    if (ok && std::isfinite(loss))
        optics.setAttenuationDb(loss);
    McuPeer peer;
    peer.setResponder([&optics](const QByteArray &line, QByteArray &answer) { return optics.respond(line, answer); });
    return runPtyPeerProgram(peer, "mcusim", argc, argv);
}
