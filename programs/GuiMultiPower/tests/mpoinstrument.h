#ifndef MPOINSTRUMENT_H
#define MPOINSTRUMENT_H

#include "commandstubs.h"
#include "kerneldrvsimcontrol.h"
#include "measprocessfixture.h"
#include "mpomcupeer.h"
#include "mpooptics.h"
#include "standinclient.h"
#include "tempinstrumentroot.h"

#include <QDBusVariant>
#include <QProcess>
#include <QString>

// The simulated MPO instrument of the MPO GUI tests, on the test's own session bus: an
// instrument root with the receiver's factory data, the kernel drivers (the MPO driver node), the
// MPO MCU answered by the optics model, the system stand-in and one MPO measuring program that
// holds the optics. The project is "Proj1".
class MpoInstrument
{
public:
    // `seed`: the factory data script of the receiver; `prepare`: writes the program's own device
    // data into the root (run with INSTR_ROOT set) before the program starts.
    bool start(const QString &seed, const QString &program, const QString &appId, const std::function<void()> &prepare)
    {
        m_service = QStringLiteral("com.norv.wyx.app.") + appId;
        for (const char *dir : {"/var/log", "/var/tmp", "/norv/calibfs", "/norv/datafs/settings",
                                "/norv/datafs/external/storage/Proj1"})
            if (!root.mkpath(dir))
                return false;
        // the MPO MCU's firmware check is done
        if (!root.writeFile("/var/tmp/mtv410McuStat.txt", "[DATE]\n"))
            return false;
        for (const char *tool : {"sync", "stty"})
            stubs.add(tool);
        if (QProcess::execute("/usr/bin/python3", {seed, root.root()}) != 0)
            return false;
        prepare();
        if (!sim.start() || KernelDriverSimulator::control("mtv410_drv set word 3") != QLatin1String("OK"))
            return false;
        optics.setInstrumentRoot(root.root());
        mcu.setInstrumentRoot(root.root());
        mcu.setResponder([this](const QByteArray &line, QByteArray &answer) { return optics.respond(line, answer); });
        if (!mcu.start() || !mcu.linkAs("/dev/ttymxc1") || !standIn.start())
            return false;
        standIn.setQuiet("/PROJ_NAME", "", "Proj1");
        standIn.call("/APP_ID_VSBL", "setValue", {appId.toUpper()});
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(root.path("/var/log/" + program + ".log"));
        if (!MeasProcessTest::startProgram(process, program) || !MeasProcessTest::waitUntilRunning(m_service))
            return false;
        // the program takes the optics when the system names it their owner
        standIn.call("/SHRD_RSC", "setValue", {"MTV_410", QVariant::fromValue(QDBusVariant(appId))});
        return MeasProcessTest::waitFor([this] { return get("/MEAS_ACT").toBool(); }, 20000);
    }
    void stop() { MeasProcessTest::stopProgram(process); }

    QVariant get(const QString &path, const QString &method = QStringLiteral("getValue"), const QVariantList &args = {}) const
    {
        return MeasProcessTest::call(m_service, path, method, args);
    }
    QString log() const { return QString::fromLocal8Bit(root.readFile("/var/log/" + process.program().section('/', -1) + ".log")); }

    TempInstrumentRoot root;
    CommandStubs stubs;
    KernelDriverSimulatorProcess sim;
    MpoOpticsModel optics;
    MpoMcuPeer mcu;
    StandInClient standIn;
    QProcess process;

private:
    QString m_service;
};

#endif
