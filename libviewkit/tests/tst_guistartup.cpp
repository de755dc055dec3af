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
#include <QtTest>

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
    void classic_noStart_containersNull();

private:
    QVariant mapEntry(const char *map, const QString &key)
    {
        return m_system.call(QString::fromLatin1(map), QStringLiteral("getValue"), {key}).value<QDBusVariant>().variant();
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
        QCOMPARE(mapEntry("/WIN_ID_MAP", QStringLiteral("REVO1")).toInt(), int(gui.view()->winId()));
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
    QVERIFY(!adapter->isGuiReady(QStringLiteral("REVO1")));
    QVERIFY(mapEntry("/WIN_ID_MAP", QStringLiteral("REVO1")).isValid());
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
    QCOMPARE(mapEntry("/WIN_ID_MAP", QStringLiteral("BBPOW")).toInt(), int(main.view()->winId()));
    delete main.view();
}

QTEST_MAIN(tst_GuiStartup)
#include "tst_guistartup.moc"
