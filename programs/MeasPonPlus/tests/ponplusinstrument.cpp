#include "ponplusinstrument.h"

#include "devdatamgrponextended.h"
#include "fpgapeer.h"
#include "kerneldrvsimcontrol.h"
#include "ponbus.h"
#include "ponextendedfpga.h"
#include "tempinstrumentroot.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace PonPlusTest {

void seedDeviceData(const HeadCalibration &c)
{
    DevDataMgrPonExtended d(QStringLiteral("/norv/calibfs/ConfigFile_ponextended.dat"));
    const double gains[5] = {0, -10, -30, -50, -70};
    for (int w = 1; w <= 3; ++w)
        for (int r = 1; r <= 4; ++r)
            d.setValue(QStringLiteral("gr%1W%2").arg(r).arg(w).toLatin1().constData(), gains[r]);
    d.setValue("gr2W2", c.gr2W2);
    d.setValue("gainRang2CompValWlen2Id", c.compVal);
    d.setValue("gainRang2CompRefWlen2Id", c.compRef);
    d.setValue("wlNumb", c.wlNumb);
    d.setValue("vW1", 1310);
    d.setValue("vW2", 1490);
    d.setValue("vW3", 1550);
    d.setValue("xgsWlen1Id", 1270);
    d.setValue("acfXgsWlen1Id", 1.5);
    d.setValue("powValMinW1", -50.0);
    d.setValue("powValMaxW1", 5.0);
    d.setValue("powValMinW2", -40.0);
    d.setValue("powValMaxW2", 5.0);
    d.setValue("powValMinW3", -50.0);
    d.setValue("powValMaxW3", 5.0);
    d.setValue("powValNsnsMinW2", -45.0);
    d.setValue("powLossValMinWlen2Id", 0.0);
    d.setValue("powLossValMaxWlen2Id", 40.0);
    d.setValue("minValDataRxWlen2", -30.0);
    d.setValue("measUpdTime", c.measUpdTime);
    d.setValue("apdTempLSB", 0.125);
    d.setValue("apdBiasVltgLSB", 20.0);
    d.setValue("tcal", 25.0);
    d.setValue("or1W2", 100);
    d.setValue("or2W2", 140);
    d.setValue("or3W2", 273);
    d.setValue("or4W2", 843);
    d.setValue("dacOp1", 500);
    d.setValue("dacOp2Max", 3000);
    d.setValue("apdCurrLsb", 1.0);
    d.setValue("dacVltgLsb", 2.0);
}

bool prepareRoot(const TempInstrumentRoot &root, const QString &flashTool, const HeadCalibration &calibration)
{
    for (const char *dir : {"/norv/datafs/external/storage/default", "/norv/bin", "/norv/calibfs", "/var/log"})
        if (!root.mkpath(dir))
            return false;
    if (!QFile::copy(flashTool, root.path("/norv/bin/fpgaPSflash")))
        return false;
    QFile::setPermissions(root.path("/norv/bin/fpgaPSflash"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser);
    seedDeviceData(calibration);
    return true;
}

bool startHardware(KernelDriverSimulatorProcess &sim, PonExtendedFpga &fpga, FpgaPeer &peer)
{
    if (!sim.start())
        return false;
    fpga.attach(peer);
    return peer.start() && peer.linkAs("/dev/ttymxc1");
}

bool startProgram(QProcess &process, const TempInstrumentRoot &root, const QString &program, const QString &workingDir)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(root.path("/var/log/MeasPonPlus.log"), QIODevice::Append);
    process.setWorkingDirectory(workingDir.isEmpty() ? QFileInfo(program).absolutePath() : workingDir);
    process.start(program, QStringList());
    if (!process.waitForStarted(5000))
        return false;
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (PonBus::call(QStringLiteral("ponextended"), "/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString()
            == QLatin1String("Running"))
            return true;
        QTest::qWait(50);
    }
    return false;
}

void stopProgram(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace PonPlusTest
