// The PON emulator's FPGA register commands: ":DVLP:FPGA:RD?" (a register or a block of the
// FPGA's memory read and listed), ":DVLP:FPGA:WR", and the PLOAM message it writes into the
// FPGA's buffer. The program's process object runs in a private instrument root whose FPGA link
// ("/dev/ttymxc1") leads to a simulated FPGA. The first byte picks the command; the first line
// holds its parameters (two numbers separated by a comma, or the PLOAM message's bytes); the
// rest is what the FPGA answers to every read after the echo of the command, so the link's reader
// of the values is fuzzed as well. Nothing may crash, and a read's reply is a list of values or
// an error.
#include "fpgainterface.h"
#include "fpgapeer.h"
#include "fuzz_mcupty.h"
#include "hwdriverinterfaceponemu.h"
#include "measponsim.h"
#include "remotecommandparser.h"
#include "setupcomponentmanager.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <mutex>

namespace {

struct Emulator
{
    McuPty line;
    FpgaPeer fpga;
    MeasPonSim *program = nullptr;
    HWDriverInterfacePonEmu *driver = nullptr;
    std::mutex answerMutex;
    QByteArray answer; // the values part of every read's answer; empty: the FPGA's own
};

Emulator *setUp()
{
    auto *e = new Emulator;
    if (!e->line.setUp("fuzz_ponemu", false) || !e->fpga.start()
        || !e->fpga.linkAs(e->line.root.filePath(QStringLiteral("dev/ttymxc1"))))
        __builtin_trap();
    e->fpga.setResponder([e](const QByteArray &line, QByteArray &answer) {
        std::lock_guard<std::mutex> lock(e->answerMutex);
        if (e->answer.isEmpty() || !line.startsWith("r "))
            return false;
        answer = line + e->answer;
        return true;
    });
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    e->program = new MeasPonSim(QStringLiteral("ponemu"));
    e->program->initApp();
    e->driver = dynamic_cast<HWDriverInterfacePonEmu *>(SetupComponentManager::getInstance()->getHWDriverInterface());
    if (!e->driver || !e->driver->fpgaLink())
        __builtin_trap();
    // An exchange the simulated FPGA does not answer ends at once.
    e->driver->fpgaLink()->setResponseTimeoutMs(50);
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Emulator *e = setUp();
    if (size < 1 || size > 4096)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), int(size - 1));
    const int end = rest.indexOf('\n');
    const QString parameters = QString::fromLatin1(end < 0 ? rest : rest.left(end));
    {
        std::lock_guard<std::mutex> lock(e->answerMutex);
        e->answer = end < 0 ? QByteArray() : rest.mid(end + 1);
    }
    const QStringList numbers = parameters.split(QLatin1Char(','));
    switch (data[0] % 3) {
    case 0: {
        const QString reply = e->program->executeRemoteCommand(QStringLiteral(":DVLP:FPGA:RD?"), numbers.value(0),
                                                               numbers.value(1), QString(), QString());
        (void)reply.size();
        break;
    }
    case 1:
        (void)e->program->executeRemoteCommand(QStringLiteral(":DVLP:FPGA:WR"), numbers.value(0), numbers.value(1),
                                               QString(), QString());
        break;
    default:
        e->driver->writePcbdPloamDataToFpga(parameters);
        break;
    }
    return 0;
}
