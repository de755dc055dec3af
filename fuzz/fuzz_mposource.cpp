// The MPO Tier 1 source side's dispatch of its partner's messages (the receiver's), through its
// own fiber link: the program's process object runs in a private instrument root whose
// "/dev/ttymxc2" is one end of a pseudo-terminal (no bus, no optics: its proxies and drivers
// fail at once). Each input is a sequence of messages, "<" id ">" payload each (see
// fuzz_tier1.h); the target frames them as the receiver's link does and writes them to the
// line, where the program's link cuts them again and hands them to the program. Nothing may
// crash or leak.
#include "fuzz_fiberprogram.h"
#include "hwdriverinterfacerevo1mfs.h"
#include "meascertmultisrc.h"

namespace {

FiberProgramLine *setUp()
{
    fuzzQtSetUp("fuzz_mposource");
    static FiberProgramLine line;
    line.makeRoot();
    auto *program = new MeasCertMultiSrc(QStringLiteral("revo1mfs"));
    program->initApp();
    line.attach(program, program->driver() ? program->driver()->fiberComm() : nullptr);
    return &line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FiberProgramLine *line = setUp();
    line->feed(data, size);
    return 0;
}
