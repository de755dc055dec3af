// mcusim: the instrument's main microcontroller for the simulated instrument. Serves the MCU
// protocol on a pseudo-terminal linked as $INSTR_ROOT/dev/<device> (default ttymxc1), with the
// optics model behind it: the source commands light the lasers, the meter's answers see them
// through a fiber of MCUSIM_FIBER_LOSS_DB dB (default 0). With MCUSIM_RETURN_LOSS_HEAD=1 the
// meter is a return-loss head and sees the light the fiber end reflects, MCUSIM_REFLECTANCE_DB
// (default none). MCUSIM_SERIAL_DWELL_MS (default 0: all at once) makes the serial sequence
// light its selected lasers one at a time, each for that many milliseconds. Its control socket
// $INSTR_ROOT/var/run/mcusim.sock answers "lit" with what the source lights now
// ("OK lit=<lasers> link=<0|1>").
#include "mcupeer.h"
#include "opticsmodel.h"
#include "ptypeerprogram.h"
#include "toolusage.h"

#include <QCoreApplication>

#include <cmath>

int main(int argc, char **argv)
{
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: mcusim [device]\n"
                                         "Serves the optics MCU on $INSTR_ROOT/dev/<device> (default ttymxc1); "
                                         "MCUSIM_FIBER_LOSS_DB, MCUSIM_RETURN_LOSS_HEAD, MCUSIM_REFLECTANCE_DB and "
                                         "MCUSIM_SERIAL_DWELL_MS set its optics.\n",
                                         {}, 1);
        end != ToolUsage::GoOn)
        return end;
    QCoreApplication app(argc, argv);
    OpticsModel optics;
    bool ok = false;
    const double loss = qEnvironmentVariable("MCUSIM_FIBER_LOSS_DB").toDouble(&ok);
    if (ok && std::isfinite(loss))
        optics.setAttenuationDb(loss);
    if (qEnvironmentVariable("MCUSIM_RETURN_LOSS_HEAD") == QLatin1String("1"))
        optics.setReturnLossHead(true);
    const double reflectance = qEnvironmentVariable("MCUSIM_REFLECTANCE_DB").toDouble(&ok);
    if (ok && !std::isnan(reflectance))
        optics.setFiberEndReflectanceDb(reflectance);
    const int dwell = qEnvironmentVariable("MCUSIM_SERIAL_DWELL_MS").toInt(&ok);
    if (ok && dwell > 0)
        optics.setSerialDwellMs(dwell);
    McuPeer peer;
    peer.setResponder([&optics](const QByteArray &line, QByteArray &answer) { return optics.respond(line, answer); });
    return runPtyPeerProgram(peer, "mcusim", argc, argv, {}, [&optics](const QString &line) {
        return line.trimmed() == QLatin1String("lit") ? QStringLiteral("OK ") + QString::fromLatin1(optics.lightState())
                                                      : QStringLiteral("ERR unknown command");
    });
}
