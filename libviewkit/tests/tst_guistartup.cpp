#include "appstarter.h"
#include "dbusconnector.h"
#include "fakeservice.h"
#include "gui.h"
#include "guimain.h"
#include "messagecapture.h"
#include "tempinstrumentroot.h"
#include "viewadapter.h"
#include "wyxdeclarativeview.h"

#include <QDBusVariant>
#include <QQuickItem>
#include <QTest>

#include <csignal>
#include <sys/types.h>

namespace {
class MinimalAdapter : public ViewAdapter
{
public:
    using ViewAdapter::ViewAdapter;
    QStringList hookCalls;

protected:
    void initializeMeasAppData() override { hookCalls << QStringLiteral("initializeMeasAppData"); }
    void initGuiPreferences() override { hookCalls << QStringLiteral("initGuiPreferences"); }
    void prepareMeasAppReady() override { hookCalls << QStringLiteral("prepareMeasAppReady"); }
};
}

// The start-ups with the no-start flag: only the system process is awaited.
class tst_GuiStartup : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void v2_noStart_waitsForSystemOnly();
    void v2_brokenQml_noReadyNotice();
    void v2_waitsForSystemToAppear();
    void classic_noStart_containersNull();
    void exampleProgram_startsItsProcessAndReportsReady();

private:
    // The entry of a map setting of the system process; invalid when the map lacks the key.
    QVariant mapEntry(const char *map, const QString &key)
    {
        const QString path = QString::fromLatin1(map);
        if (!m_system.call(path, QStringLiteral("isKeyAvailable"), {key}).toBool())
            return QVariant();
        return m_system.call(path, QStringLiteral("getValue"), {key}).value<QDBusVariant>().variant();
    }
    ServiceProcess m_system;
};

void tst_GuiStartup::cleanup()
{
    m_system.stop();
    DBusConnector::releaseInstance();
}

void tst_GuiStartup::v2_noStart_waitsForSystemOnly()
{
    TempInstrumentRoot root;
    // The system process reports "Initializing" for a while before it runs.
    QVERIFY(m_system.start(QStringLiteral(FAKESYSTEM_PATH),
                           {QStringLiteral("com.norv.wyx.app.system"), QStringLiteral("SYSTEM"),
                            QStringLiteral("Initializing"), QStringLiteral("700")},
                           QStringLiteral("com.norv.wyx.app.system")));
    auto *adapter = new MinimalAdapter(QStringLiteral("com.norv.wyx.app.revo1"));
    MessageCapture capture;
    {
        Gui gui(QStringLiteral("REVO1"), adapter, QUrl(QStringLiteral("qrc:/ClassicMain.qml")), true);
        gui.show();
        QCOMPARE(gui.view()->status(), QQuickView::Ready);
        // Nothing was started under the root's program directory, no own process was awaited.
        QVERIFY(!gui.appStarter()->process());
        QVERIFY(adapter->hookCalls.isEmpty());
        const QStringList states =
            capture.matching(QStringLiteral("bool Gui::waitingForMeasApps(): SYSTEM state: \"Initializing\""));
        QVERIFY2(states.size() >= 2, qPrintable(capture.messages().join('\n')));
        QVERIFY(states.first().startsWith(QLatin1String("(DBG) [")));
        QCOMPARE(capture.matching(QStringLiteral("MeasSYSTEM is running.")).size(), 1);
        QVERIFY(capture.matching(QStringLiteral("is running.")).size() == 1);
        QCOMPARE(mapEntry("/WIN_ID_MAP", QStringLiteral("REVO1")), QVariant(int(gui.view()->winId())));
        QCOMPARE(mapEntry("/GUI_RDY_MAP", QStringLiteral("REVO1")).toBool(), true);
        QCOMPARE(gui.view()->size(), QSize(320, 240));
    } // the Gui deletes the adapter
}

void tst_GuiStartup::v2_brokenQml_noReadyNotice()
{
    QVERIFY(m_system.startFake(QStringLiteral("SYSTEM")));
    auto *adapter = new MinimalAdapter(QStringLiteral("com.norv.wyx.app.revo1"));
    Gui gui(QStringLiteral("REVO1"), adapter, QUrl(QStringLiteral("qrc:/Broken.qml")), true);
    gui.show();
    QCOMPARE(gui.view()->status(), QQuickView::Error);
    QVERIFY(!mapEntry("/GUI_RDY_MAP", QStringLiteral("REVO1")).isValid());
    QVERIFY(mapEntry("/WIN_ID_MAP", QStringLiteral("REVO1")).isValid());
}

void tst_GuiStartup::v2_waitsForSystemToAppear()
{
    // The system process takes its bus name only after a second.
    QProcess late;
    late.setProcessChannelMode(QProcess::ForwardedChannels);
    QTemporaryDir lateRoot;
    runBelowInstrumentRoot(late, lateRoot);
    late.start(QStringLiteral(FAKESYSTEM_PATH), {QStringLiteral("com.norv.wyx.app.system"), QStringLiteral("SYSTEM"),
                                                 QStringLiteral("Running"), QStringLiteral("0"), QStringLiteral("1000")});
    QVERIFY(late.waitForStarted(5000));
    auto *adapter = new MinimalAdapter(QStringLiteral("com.norv.wyx.app.revo1"));
    MessageCapture capture;
    {
        Gui gui(QStringLiteral("REVO1"), adapter, QUrl(QStringLiteral("qrc:/ClassicMain.qml")), true);
        gui.show();
        const QStringList waiting = capture.matching(QStringLiteral("bool Gui::waitingForMeasApps(): Waiting for SYSTEM"));
        // One line: the GUI waits for the name on the bus's signal, it does not poll.
        QVERIFY2(waiting.size() == 1, qPrintable(capture.messages().join('\n')));
        QVERIFY(waiting.first().startsWith(QLatin1String("(DBG) [")));
        QCOMPARE(gui.view()->status(), QQuickView::Ready);
    }
    late.terminate();
    QVERIFY(late.waitForFinished(5000));
}

void tst_GuiStartup::classic_noStart_containersNull()
{
    QVERIFY(m_system.startFake(QStringLiteral("SYSTEM")));
    static char name[] = "tst_guistartup";
    static char *argv[] = {name, nullptr};
    GuiMain main(1, argv, QStringLiteral("BBPOW"), true);
    QVERIFY(main.initApp(QStringList()));
    QVERIFY(!main.appStarter()->process());
    main.waitForMeasApps();
    main.translate();
    main.startView(QStringLiteral("ClassicMain"));
    QCOMPARE(main.view()->status(), QQuickView::Ready);
    QCOMPARE(main.view()->rootObject()->property("containersNull").toBool(), true);
    QCOMPARE(main.view()->rootObject()->property("hasXServer").toBool(), true);
    QCOMPARE(mapEntry("/WIN_ID_MAP", QStringLiteral("BBPOW")), QVariant(int(main.view()->winId())));
    delete main.view();
}

// The example GUI program as a process of its own: it starts the example measurement program
// from the root's program directory, and reports its window and readiness to the system.
void tst_GuiStartup::exampleProgram_startsItsProcessAndReportsReady()
{
    TempInstrumentRoot root;
    QVERIFY(root.mkpath(QStringLiteral("/norv/bin")));
    QVERIFY(QFile::link(QStringLiteral(EXAMPLEMEAS_PATH), root.path(QStringLiteral("/norv/bin/MeasEXMP"))));
    QVERIFY(m_system.startFake(QStringLiteral("SYSTEM")));
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(EXAMPLEGUI_PATH), QStringList());
    QVERIFY(program.waitForStarted(5000));
    // Generous: a loaded machine can take long to start two Debug programs.
    QTRY_VERIFY_WITH_TIMEOUT(mapEntry("/GUI_RDY_MAP", QStringLiteral("EXMP")).toBool(), 60000);
    QVERIFY(mapEntry("/WIN_ID_MAP", QStringLiteral("EXMP")).isValid());

    // The measurement program runs on after its GUI has ended: stop both.
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    const uint measPid = bus->servicePid(QStringLiteral("com.norv.wyx.app.exmp")).value();
    QVERIFY(measPid > 0);
    program.terminate();
    QVERIFY(program.waitForFinished(5000));
    QVERIFY(bus->isServiceRegistered(QStringLiteral("com.norv.wyx.app.exmp")));
    ::kill(pid_t(measPid), SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(!bus->isServiceRegistered(QStringLiteral("com.norv.wyx.app.exmp")), 10000);
}

QTEST_MAIN(tst_GuiStartup)
#include "tst_guistartup.moc"
