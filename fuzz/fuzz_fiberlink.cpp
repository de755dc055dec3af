// Bytes from the partner unit on the fiber link: they arrive on the link's port (one end of a
// pseudo-terminal standing for "/dev/ttymxc2" below a private instrument root), the receiver cuts
// them into frames, and every delivered message goes through the synchronisation messages every
// Tier 1 process shares (projects, cable sets, counts, compressed test-result information,
// checksums). The system process is not there: its proxies fail at once. No delivered message may
// hold a header sign or lack an id, and nothing may crash or leak.
#include "devdatamgr.h"
#include "fibercomminterface.h"
#include "fuzz_fiberpty.h"
#include "fuzz_components.h"
#include "fuzz_qt.h"
#include "instrroot.h"
#include "measfibercomapp.h"
#include "ptypair.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include "ttyport.h"
#include <QTemporaryDir>

#include <cstdint>

namespace {

class FuzzFiberApp : public MeasFiberComApp
{
public:
    FuzzFiberApp() : MeasFiberComApp(QStringLiteral("fuzzfiber"))
    {
        QDir().mkpath(InstrumentRoot::path(QStringLiteral("/norv/calibfs")));
        m_devData = new DevDataMgr(InstrumentRoot::path(QStringLiteral("/norv/calibfs/ConfigFile_fuzz.dat")));
        registerDevDataManager(m_devData);
        registerDriver(&m_driver);
        createComponents(QStringLiteral(".fap"), 5, true);
    }
    ~FuzzFiberApp() override { delete m_devData; }
    void initApp() override {}
    void updateResults() override {}
    void measInit() override {}
    void measTask() override {}
    void actCalibrationData() override {}
    void createResultComponents() override {}
    void verifyDeviceDriver() override {}
    QString getGeneralInfo() override { return QString(); }
    void sendFiberComMessage(QString, QString) override {}
    void evaluateFiberComMessage() override {}

private:
    FuzzDriver m_driver;
    DevDataMgr *m_devData = nullptr;
};

struct Link
{
    FuzzTempFolder temp;
    QTemporaryDir root;
    PtyPair pty;
    FiberCommInterface *link = nullptr;
    TtyPort *port = nullptr;
    FuzzFiberApp *app = nullptr;
};

Link *setUp()
{
    fuzzQtSetUp("fuzz_fiberlink");
    auto *l = new Link;
    qputenv("INSTR_ROOT", l->root.path().toLocal8Bit());
    if (!l->pty.isValid() || !QDir().mkpath(l->root.filePath(QStringLiteral("dev")))
        || !QFile::link(l->pty.slavePath(), l->root.filePath(QStringLiteral("dev/ttymxc2"))))
        __builtin_trap();
    l->link = new FiberCommInterface(QStringLiteral("ttymxc2"), 38400);
    if (!l->link->open())
        __builtin_trap();
    l->port = l->link->findChild<TtyPort *>();
    l->app = new FuzzFiberApp;
    QObject::connect(l->link, &FiberCommInterface::messageAvailable, l->link, [l] {
        const FiberCommInterface::fiberMessage_t m = l->link->getReceivedMessage();
        if (m.msgId.isEmpty() || m.message.contains(QLatin1Char('<')) || m.message.contains(QLatin1Char('>')))
            __builtin_trap();
        l->app->importSyncMessage(m.msgId, m.message, true);
    });
    return l;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Link *l = setUp();
    // More than the receive buffer holds at once is no sequence of frames.
    if (size > size_t(FiberCommInterface::MaxReceiveBufferChars))
        return 0;
    l->link->clearUART();
    fuzzFeedFiberPty(l->pty, l->port, reinterpret_cast<const char *>(data), size);
    return 0;
}
