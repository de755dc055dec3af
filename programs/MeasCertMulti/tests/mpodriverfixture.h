#ifndef MPODRIVERFIXTURE_H
#define MPODRIVERFIXTURE_H

#include "commandstubs.h"
#include "kerneldrvsimcontrol.h"
#include "mpomcupeer.h"
#include "tempinstrumentroot.h"

#include <QStringList>
#include <QTest>

#include <memory>

// The simulated MPO hardware the MPO drivers' tests run against, as the simulated instrument runs
// it: an instrument root whose MPO MCU firmware check is done, the kernel-driver simulator with the
// MPO driver node, and the MPO MCU on ttymxc1.
struct MpoDriverFixture
{
    std::unique_ptr<TempInstrumentRoot> root;
    std::unique_ptr<CommandStubs> stubs;
    std::unique_ptr<KernelDriverSimulatorProcess> sim;
    std::unique_ptr<MpoMcuPeer> peer;

    bool start()
    {
        root.reset(new TempInstrumentRoot);
        stubs.reset(new CommandStubs);
        stubs->add("stty");
        sim.reset(new KernelDriverSimulatorProcess);
        peer.reset(new MpoMcuPeer);
        return root->mkpath("/var/tmp") && root->writeFile("/var/tmp/mtv410McuStat.txt", "[DATE]\n") &&
               sim->start() && peer->start() && peer->linkAs("/dev/ttymxc1");
    }
    void stop()
    {
        peer.reset();
        sim.reset();
        stubs.reset();
        root.reset();
    }
    // One field of the node's state ("port", "op", ...).
    static QString state(const QString &key)
    {
        const QStringList fields = KernelDriverSimulator::control("mtv410_drv state").split(' ');
        for (const QString &f : fields)
            if (f.startsWith(key + '='))
                return f.mid(key.size() + 1);
        return QStringLiteral("?");
    }
    static bool setPort(int value)
    {
        return KernelDriverSimulator::control(QStringLiteral("mtv410_drv set port %1").arg(value)) == "OK";
    }
};

#endif
