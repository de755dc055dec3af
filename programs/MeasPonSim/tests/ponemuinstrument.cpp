#include "ponemuinstrument.h"

#include "commandstubs.h"
#include "devdatamgrponemu.h"
#include "fpgapeer.h"
#include "kerneldrvsimcontrol.h"
#include "measprocessfixture.h"
#include "oltmodel.h"
#include "tempinstrumentroot.h"

#include <QFile>
#include <QProcess>

namespace PonEmuTest {

bool prepareRoot(const TempInstrumentRoot &root, CommandStubs &stubs)
{
    for (const char *dir : {"/var/log", "/var/tmp", "/norv/calibfs", "/norv/bin", "/norv/fpga", "/norv/datafs/settings"})
        if (!root.mkpath(dir))
            return false;
    for (const char *tool : {"sync", "stty", "fpgaPSflash"})
        stubs.add(tool);
    if (!QFile::link(stubs.directory() + "/fpgaPSflash", root.path("/norv/bin/fpgaPSflash")))
        return false;
    if (!root.writeFile("/norv/fpga/fpga_ponemu.rbf", "image") || !root.writeFile("/norv/fpga/other.rbf", "image"))
        return false;
    DevDataMgrPonEmu devData("/norv/calibfs/ConfigFile_ponemu.dat");
    devData.setValue("measUpdTime", 600);
    return true;
}

bool startHardware(KernelDriverSimulatorProcess &sim, OltModel &olt, FpgaPeer &fpga)
{
    if (!sim.start())
        return false;
    olt.attach(fpga);
    return fpga.start() && fpga.linkAs("/dev/ttymxc1");
}

bool startProgram(QProcess &process)
{
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    return MeasProcessTest::startProgram(process, "MeasPonSim")
           && MeasProcessTest::waitUntilRunning("com.norv.wyx.app.ponemu");
}

} // namespace PonEmuTest
