#include "appstarter.h"
#include "busreply.h"
#include "commandstubs.h"
#include "dbusconnector.h"
#include "exampleviewadapter.h"
#include "fakeservice.h"
#include "gui.h"
#include "i18ntranslator.h"
#include "messagecapture.h"
#include "servicename.h"
#include "tempinstrumentroot.h"
#include "wyxdeclarativeview.h"
#include "xvfbtestmain.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusVariant>
#include <QDir>
#include <QProcess>
#include <QWindow>
#include <QKeyEvent>
#include <QQuickItem>
#include <QApplication>
#include <QTest>

namespace {
// Counts the key presses and releases that reach a window.
class KeyRecorder : public QObject
{
public:
    QList<int> presses;
    int releases = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            presses << static_cast<QKeyEvent *>(event)->key();
        else if (event->type() == QEvent::KeyRelease)
            ++releases;
        return false;
    }
};
}

// The example GUI program started as its start-up order says: it starts the example measurement
// program, waits for it and the (fake) system process, shows its page, and binds the page to the
// process's settings and results.
class tst_ExampleGui : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void startUp_publishesWindowAndReadiness();
    void startUp_staysBehindTheVisibleApplication();
    void settingFromBus_showsInPage();
    void valueFromQml_reachesProcess();
    void grabbedWindow();
    void systemKeys_becomeKeyPresses();
    void translation_data();
    void translation();

private:
    QQuickItem *item(const char *name) const
    {
        return m_gui->view()->rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name));
    }
    QVariant callExample(const QString &path, const QString &method, const QVariantList &args)
    {
        // Another client of the bus, as another process would be.
        QDBusInterface object(QStringLiteral("com.norv.wyx.app.exmp"), path, QStringLiteral("com.norv.wyx.MeasApplInterface"),
                              settleOwnNames(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"))));
        return BusReply::value(object.callWithArgumentList(QDBus::Block, method, args));
    }

    TempInstrumentRoot *m_root = nullptr;
    CommandStubs *m_stubs = nullptr;
    ServiceProcess m_system;
    ExampleViewAdapter *m_adapter = nullptr;
    Gui *m_gui = nullptr;
    QWindow *m_home = nullptr; // a window shown before the GUI, as the home screen's is
};

namespace {
// Position of a top-level window in the X server's stacking order, top-most first (as xwininfo
// lists the root's children); -1 when it is not listed.
int stackingIndex(WId window)
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    if (!xwininfo.waitForFinished(5000))
        return -1;
    const QStringList lines = QString::fromLocal8Bit(xwininfo.readAllStandardOutput()).split(QLatin1Char('\n'));
    int index = 0;
    bool inChildren = false;
    for (const QString &line : lines) {
        if (line.contains(QLatin1String("children:"))) {
            inChildren = true;
            continue;
        }
        const QString id = line.trimmed().section(QLatin1Char(' '), 0, 0);
        if (!inChildren || !id.startsWith(QLatin1String("0x")))
            continue;
        bool ok = false;
        if (id.toULongLong(&ok, 16) == window && ok)
            return index;
        ++index;
    }
    return -1;
}
}

void tst_ExampleGui::initTestCase()
{
    m_root = new TempInstrumentRoot;
    m_stubs = new CommandStubs;
    m_stubs->add(QStringLiteral("mknod"));
    m_stubs->add(QStringLiteral("modprobe"));
    QVERIFY(m_root->mkpath(QStringLiteral("/norv/bin")));
    QVERIFY(QFile::link(QStringLiteral(EXAMPLEMEAS_PATH), m_root->path(QStringLiteral("/norv/bin/MeasEXMP"))));
    QVERIFY(m_system.startFake(QStringLiteral("SYSTEM")));

    // The home screen's window is up and the system process names it the visible application.
    m_home = new QWindow;
    m_home->resize(320, 240);
    m_home->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_home));
    m_system.call(QStringLiteral("/APP_ID_VSBL"), QStringLiteral("setValue"), {QStringLiteral("SYSTEM")});

    m_adapter = new ExampleViewAdapter(QStringLiteral("com.norv.wyx.app.exmp"));
    m_gui = new Gui(QStringLiteral("EXMP"), m_adapter, QUrl(QStringLiteral("qrc:/Qml/Window.qml")), false);
    m_gui->show();
    QVERIFY(m_gui->view());
    QCOMPARE(m_gui->view()->status(), QQuickView::Ready);
    QVERIFY(QTest::qWaitForWindowExposed(m_gui->view()));
}

void tst_ExampleGui::cleanupTestCase()
{
    if (m_gui) {
        m_gui->appStarter()->stopApp();
        delete m_gui; // deletes the adapter as well
    }
    delete m_home;
    m_system.stop();
    delete m_stubs;
    delete m_root;
    DBusConnector::releaseInstance();
}

void tst_ExampleGui::startUp_publishesWindowAndReadiness()
{
    // The adapter learnt of its process before the view was made.
    QCOMPARE(m_adapter->hookCalls, (QStringList{"initGuiPreferences", "prepareMeasAppReady", "initializeMeasAppData"}));
    const QVariant windowId = m_system.call(QStringLiteral("/WIN_ID_MAP"), QStringLiteral("getValue"), {QStringLiteral("EXMP")});
    QCOMPARE(windowId.value<QDBusVariant>().variant().toInt(), int(m_gui->view()->winId()));
    QVERIFY(m_adapter->isGuiReady(QStringLiteral("EXMP")));
    QCOMPARE(m_gui->view()->size(), QSize(320, 240));
    QCOMPARE(m_gui->view()->rootObject()->size(), QSizeF(320, 240));
    QCOMPARE(item("appText")->property("text").toString(), QStringLiteral(" EXMP"));
    QVERIFY(m_stubs->calls(QStringLiteral("mknod")).isEmpty()); // EXMP has no driver
}

// Started while the home screen is the visible application, the GUI's window goes behind it
// (the framework's window raises it once the system process names it visible).
void tst_ExampleGui::startUp_staysBehindTheVisibleApplication()
{
    QTRY_VERIFY(stackingIndex(m_home->winId()) >= 0 && stackingIndex(m_gui->view()->winId()) >= 0);
    QVERIFY2(stackingIndex(m_gui->view()->winId()) > stackingIndex(m_home->winId()), "the GUI covers the home screen");
}

void tst_ExampleGui::settingFromBus_showsInPage()
{
    QVERIFY(callExample(QStringLiteral("/STOR_NOTE"), QStringLiteral("setValue"), {QStringLiteral("Rack 4, port 12")}).toBool());
    QTRY_COMPARE(item("noteText")->property("text").toString(), QStringLiteral("Rack 4, port 12"));
    QVERIFY(callExample(QStringLiteral("/SETT_UI"), QStringLiteral("setValue"),
                        {QStringLiteral("guiPreferences"), QStringLiteral("exampleLevel"), QStringLiteral("-27.25")})
                .toBool());
    QTRY_COMPARE(item("levelText")->property("text").toString(), QStringLiteral("Level: -27.3 dB"));
}

void tst_ExampleGui::valueFromQml_reachesProcess()
{
    QObject *root = m_gui->view()->rootObject();
    QVERIFY(QMetaObject::invokeMethod(root, "setNote", Q_ARG(QVariant, QStringLiteral("from the page"))));
    QCOMPARE(callExample(QStringLiteral("/STOR_NOTE"), QStringLiteral("getValue"), {}).toString(),
             QStringLiteral("from the page"));
    QTRY_COMPARE(item("noteText")->property("text").toString(), QStringLiteral("from the page"));
    QVERIFY(QMetaObject::invokeMethod(root, "setLevel", Q_ARG(QVariant, -3.5)));
    QCOMPARE(callExample(QStringLiteral("/SETT_UI"), QStringLiteral("getStringValue"),
                         {QStringLiteral("guiPreferences"), QStringLiteral("exampleLevel")}).toString(),
             QStringLiteral("-3.5"));
    QTRY_COMPARE(item("levelText")->property("text").toString(), QStringLiteral("Level: -3.5 dB"));
}

void tst_ExampleGui::grabbedWindow()
{
    QTRY_VERIFY(!item("powerText")->property("text").toString().isEmpty());
    // The process announces its storage once its check of the medium ends; the lamp follows the
    // announcement (the adapter's getter asks the process and may know it before the signal).
    QTRY_VERIFY(m_adapter->canStoreTestResults());
    QTRY_COMPARE(item("statusBox")->property("color").value<QColor>(), QColor(0x2e, 0x9d, 0x3a));
    const QImage image = m_gui->view()->grabWindow();
    QCOMPARE(image.size(), QSize(320, 240));
    const QString folder = QString::fromLocal8Bit(qgetenv("INSTR_BUILD_DIR")) + QStringLiteral("/test-artifacts");
    QDir().mkpath(folder);
    QVERIFY(image.save(folder + QStringLiteral("/examplegui.png")));
    QCOMPARE(image.pixelColor(5, 5), QColor(0x00, 0x4a, 0x8f));    // header
    QCOMPARE(image.pixelColor(300, 120), QColor(0xf2, 0xf2, 0xf2)); // page
    QCOMPARE(image.pixelColor(290, 210), QColor(0x2e, 0x9d, 0x3a)); // storage available
    // The note is drawn: dark text pixels in its row.
    int dark = 0;
    const QQuickItem *note = item("noteText");
    const QPointF origin = note->mapToScene(QPointF(0, 0));
    for (int x = int(origin.x()); x < int(origin.x() + note->width()); ++x) {
        for (int y = int(origin.y()); y < int(origin.y() + note->height()); ++y)
            dark += image.pixelColor(x, y).lightness() < 100;
    }
    QVERIFY(dark > 20);
}

void tst_ExampleGui::systemKeys_becomeKeyPresses()
{
    KeyRecorder keys;
    m_gui->view()->installEventFilter(&keys);
    m_system.control(QStringLiteral("emitSignal"), {QStringLiteral("powerKeyLongPressed")});
    QTRY_COMPARE(keys.presses, QList<int>{Qt::Key_P});
    m_system.control(QStringLiteral("emitSignal"), {QStringLiteral("screenshotKeyEvent")});
    QTRY_COMPARE(keys.presses, (QList<int>{Qt::Key_P, Qt::Key_F7}));
    QCOMPARE(keys.releases, 0);
    m_gui->view()->removeEventFilter(&keys);
}

void tst_ExampleGui::translation_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("settings");
    QTest::newRow("de_DE") << "de_DE" << true << "Einstellungen";
    QTest::newRow("ja_JP") << "ja_JP" << true << QString::fromUtf8("設定");
    QTest::newRow("zh_TW") << "zh_TW" << false << "Settings";
    QTest::newRow("empty") << "" << false << "Settings";
    QTest::newRow("path") << "../../etc/passwd" << false << "Settings";
}

void tst_ExampleGui::translation()
{
    QFETCH(QString, language);
    QFETCH(bool, installed);
    QFETCH(QString, settings);
    MessageCapture capture;
    i18nTranslator translator(language);
    translator.loadTranslationFile();
    QCOMPARE(translator.isInstalled(), installed);
    QCOMPARE(QCoreApplication::translate("ViewAdapter", "Settings"), settings);
    QVERIFY(capture.messages().isEmpty());
}

// The window is drawn on an X server of its own (Xvfb): the offscreen platform grabs no pixels
// from the scene graph's software renderer.
INSTR_XVFB_TEST_MAIN(tst_ExampleGui, QApplication)

#include "tst_examplegui.moc"
