// The MPO Tier 1 receiver's dispatch of its partner's messages, through its own fiber link: the
// program's process object runs in a private instrument root whose "/dev/ttymxc2" is one end of
// a pseudo-terminal (no bus, no optics: its proxies and drivers fail at once). Each input is a
// sequence of messages, "<" id ">" payload each (see fuzz_tier1.h); the target frames them as
// the partner's link does and writes them to the line, where the program's link cuts them again
// and hands them to the program.
#include "fuzz_fiberprogram.h"
#include "hwdriverinterfacerevo1mfr.h"
#include "meascertmulti.h"

namespace {

FiberProgramLine *setUp()
{
    fuzzQtSetUp("fuzz_mpolink");
    auto *line = new FiberProgramLine;
    line->makeRoot();
    auto *program = new MeasCertMulti(QStringLiteral("revo1mfr"));
    program->initApp();
    auto *driver = dynamic_cast<HWDriverInterfaceRevo1Mfr *>(SetupComponentManager::getInstance()->getHWDriverInterface());
    line->attach(program, driver ? driver->fiberComm() : nullptr);
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FiberProgramLine *line = setUp();
    line->feed(data, size);
    return 0;
}
