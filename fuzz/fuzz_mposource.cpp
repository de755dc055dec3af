// The MPO Tier 1 source side's dispatch of its partner's messages (the receiver's), through its
// own fiber link: the program's process object runs in a private instrument root whose
// "/dev/ttymxc2" is one end of a pseudo-terminal (no bus, no optics: its proxies and drivers
// fail at once). Each input is a sequence of messages, "<" id ">" payload each (see
// fuzz_tier1.h); the target frames them as the receiver's link does and writes them to the
// line, where the program's link cuts them again and hands them to the program. Nothing may
// crash or leak.
#include "fibercomminterface.h"
#include "fuzz_fiberpty.h"
#include "fuzz_tier1.h"
#include "hwdriverinterfacerevo1mfs.h"
#include "meascertmultisrc.h"

#include <QDir>
#include <QFile>
#include <QSerialPort>

namespace {

struct Unit
{
    QTemporaryDir root;
    PtyPair pty;
    MeasCertMultiSrc *program = nullptr;
    FiberCommInterface *link = nullptr;
    QSerialPort *port = nullptr;
    int delivered = 0;
};

Unit *setUp()
{
    fuzzQtSetUp("fuzz_mposource");
    static Unit unit;
    Unit *u = &unit;
    qputenv("INSTR_ROOT", u->root.path().toLocal8Bit());
    if (!u->pty.isValid() || !QDir().mkpath(u->root.filePath(QStringLiteral("dev")))
        || !QFile::link(u->pty.slavePath(), u->root.filePath(QStringLiteral("dev/ttymxc2"))))
        __builtin_trap();
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    u->program = new MeasCertMultiSrc(QStringLiteral("revo1mfs"));
    u->program->initApp();
    u->link = u->program->driver() ? u->program->driver()->fiberComm() : nullptr;
    if (!u->link || !u->link->open())
        __builtin_trap();
    u->port = u->link->findChild<QSerialPort *>();
    QObject::connect(u->link, &FiberCommInterface::messageAvailable, u->program, [u] { ++u->delivered; });
    QObject::connect(u->program, &MeasFiberComApp::fiberComMsgAvlb, u->program, &MeasCertMultiSrc::evaluateFiberComMessage,
                     Qt::UniqueConnection);
    return u;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Unit *u = setUp();
    if (size > size_t(FiberCommInterface::MaxReceiveBufferChars))
        return 0;
    u->link->clearUART();
    QByteArray frames;
    int count = 0;
    for (const auto &m : fuzzTier1Messages(data, size)) {
        frames += u->link->addMessageHeader(m.second, m.first, 1).toLatin1();
        ++count;
    }
    // Every frame is whole: done when the link has delivered them all.
    u->delivered = 0;
    fuzzFeedFiberPty(u->pty, u->port, frames.constData(), size_t(frames.size()), [count] { return u->delivered >= count; });
    return 0;
}
