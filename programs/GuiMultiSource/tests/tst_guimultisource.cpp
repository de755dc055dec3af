#include "abstractmenu.h"
#include "abstractpage.h"
#include "applicationwindow.h"
#include "busreply.h"
#include "helperroot.h"
#include "mapdatalistmodel.h"
#include "menuitem.h"
#include "mposourceviewadapter.h"
#include "qmlfixture.h"
#include "viewtestitems.h"
#include "standinclient.h"
#include "style.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlListReference>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>

namespace {
const QString service = QStringLiteral("com.norv.wyx.app.mposource");

LightSourceModelItem *source(MpoSourceViewAdapter *adapter, int i)
{
    return qobject_cast<LightSourceModelItem *>(adapter->lightSourceListModel().value(i));
}
} // namespace

// The MPO source's adapter and views in a real QML engine, bound to a stand-in of the
// measurement process (MPOSOURCE's objects) and the system stand-in: modulation texts, light and
// source selection, the fiber rows, stepping and sweep, and every view kept as a PNG and checked
// for clipped or overlapping text.
// Texts whose colour the source's main page prescribes: the caption colour of the radiation
// warning and the medium blue of the sweep state.
static QStringList prescribedColours()
{
    return {QStringLiteral("radiationText"), QStringLiteral("sweepText")};
}

class tst_GuiMultiSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void modulation_data();
    void modulation();
    void sources_engagedOnlyWhenSelectedAndLit();
    void sources_levelsAndThirdWavelength();
    void toggleSource_outsideTheListChangesNothing();
    void fibers_rowsKeepTheirFirstCount();
    void sweepAndStepping();
    void views_mainPage();
    void views_fiberSelectionRefusedWhileLit();
    void views_sourceSelection();

private:
    QVariant fixture(const QString &method, const QVariantList &args = {}) const;
    void change(const QString &path, const QVariant &value) const
    {
        fixture("change", {path, QVariant::fromValue(QDBusVariant(value))});
    }
    int callCount() const { return fixture("calls").toStringList().size(); }
    QStringList callsSince(int from) const { return fixture("calls").toStringList().mid(from); }
    AbstractPage *page() const { return m_window->currentPage(); }
    QQuickItem *find(const QString &name) const;
    void click(QQuickItem *target);
    void toMainPage();
    void grabChecked(const QString &name, bool checkLayout = true);

    StandInClient m_standIn;
    QProcess m_fixture;
    QTemporaryDir m_fixtureRoot;
    std::unique_ptr<QmlFixture> m_qml;
    MpoSourceViewAdapter *m_adapter = nullptr;
    std::unique_ptr<ApplicationWindow> m_window;
};

QVariant tst_GuiMultiSource::fixture(const QString &method, const QVariantList &args) const
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, "/FIXTURE", "com.norv.wyx.MeasApplInterface", method);
    m.setArguments(args);
    return BusReply::value(QDBusConnection::sessionBus().call(m, QDBus::Block, 10000));
}

void tst_GuiMultiSource::initTestCase()
{
    QVERIFY(m_standIn.start());
    m_standIn.setQuiet("/PROJ_NAME", "", "P1");
    m_standIn.call("/APP_ID_VSBL", "setValue", {"MPOSOURCE"});
    m_fixture.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    runBelowInstrumentRoot(m_fixture, m_fixtureRoot);
    m_fixture.start(QStringLiteral(FIXTURE_PATH), {service, QStringLiteral("/")});
    QVERIFY(m_fixture.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(service), 10000);

    m_qml.reset(new QmlFixture);
    StyleManager::style()->setTheme(Style::Light);
    m_adapter = new MpoSourceViewAdapter(service);
    QVERIFY(!m_adapter->fiberListModel());
    QVERIFY(m_adapter->lightSourceListModel().isEmpty());
    m_adapter->notifyMeasAppReady(QStringLiteral("MPOSOURCE"));
    QCOMPARE(m_adapter->lightSourceListModel().size(), 2);
    QVERIFY(m_adapter->fiberListModel());
    QString error;
    m_window.reset(ViewTest::showWindow(*m_qml, m_adapter, QUrl(QStringLiteral("qrc:/Qml/MultiSourceWindow.qml")), &error));
    QVERIFY2(m_window && error.isEmpty(), qPrintable(error));
}

void tst_GuiMultiSource::cleanupTestCase()
{
    m_window.reset();
    delete m_adapter;
    m_qml.reset();
    m_fixture.kill();
    m_fixture.waitForFinished();
}

void tst_GuiMultiSource::modulation_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("sent");
    QTest::newRow("CW") << 0 << "CW" << "2 kHz" << "2kHz";
    QTest::newRow("270 Hz") << 1 << "270 Hz" << "270 Hz" << "270Hz";
    QTest::newRow("1 kHz") << 2 << "1 kHz" << "CW" << "CW";
    QTest::newRow("2 kHz") << 3 << "2 kHz" << "1 kHz" << "1kHz";
    // an index without a text: the process names nothing known; a text that is no modulation
    // goes as "--", which the process refuses
    QTest::newRow("unknown") << 9 << "--" << "5 kHz" << "--";
}

void tst_GuiMultiSource::modulation()
{
    QFETCH(int, index);
    QFETCH(QString, shown);
    QFETCH(QString, written);
    QFETCH(QString, sent);
    change("/SOUR_TONE", index);
    QTRY_COMPARE(m_adapter->modulationMode(), shown);
    const int before = callCount();
    m_adapter->setModulationMode(written);
    QVERIFY(callsSince(before).contains("/SOUR_TONE setValue " + sent));
}

void tst_GuiMultiSource::sources_engagedOnlyWhenSelectedAndLit()
{
    change("/SOUR_ENAB_LSR", false);
    change("/SOUR_ENAB_WLEN", QVariantList{true, false});
    QTRY_VERIFY(source(m_adapter, 0)->selected());
    QVERIFY(!source(m_adapter, 0)->engaged());
    QVERIFY(!source(m_adapter, 1)->engaged());
    m_adapter->setLightSourceEngaged(true);
    QTRY_VERIFY(source(m_adapter, 0)->engaged());
    QVERIFY(!source(m_adapter, 1)->engaged());
    m_adapter->toggleLightSourceSelection(1);
    QTRY_VERIFY(source(m_adapter, 1)->engaged());
    QVERIFY(source(m_adapter, 1)->selected());
    m_adapter->setLightSourceEngaged(false);
    QTRY_VERIFY(!source(m_adapter, 1)->engaged());
    QVERIFY(!source(m_adapter, 0)->engaged());
}

void tst_GuiMultiSource::sources_levelsAndThirdWavelength()
{
    QCOMPARE(source(m_adapter, 0)->level(), QString("-03.00"));
    QCOMPARE(source(m_adapter, 1)->level(), QString("-04.50"));
    QCOMPARE(source(m_adapter, 0)->section(), QString("MPO - Output"));
    change("/SOUR_POW_WLEN2", -7.25);
    QTRY_COMPARE(source(m_adapter, 1)->level(), QString("-07.25"));
    change("/SOUR_POW_WLEN1", std::numeric_limits<double>::quiet_NaN());
    QTRY_COMPARE(source(m_adapter, 0)->level(), QString("N/A"));
    change("/SOUR_POW_WLEN1", -3.0);

    // three wavelengths: the third has no level component
    change("/SOUR_WLEN", QVariantList{1310, 1550, 1625});
    change("/SOUR_ENAB_WLEN", QVariantList{true, false, true});
    QTRY_COMPARE(source(m_adapter, 1)->wavelength(), QString("1550"));
    m_adapter->notifyMeasAppReady(QStringLiteral("MPOSOURCE"));
    QCOMPARE(m_adapter->lightSourceListModel().size(), 3);
    QCOMPARE(source(m_adapter, 2)->wavelength(), QString("1625"));
    QCOMPARE(source(m_adapter, 2)->level(), QString("N/A"));
    QCOMPARE(source(m_adapter, 2)->minLevel(), QString("N/A"));
    QCOMPARE(source(m_adapter, 2)->maxLevel(), QString("N/A"));
    QVERIFY(source(m_adapter, 2)->selected());
    // a wavelength list that shrinks leaves "N/A" at the end
    change("/SOUR_WLEN", QVariantList{1310, 1550});
    QTRY_COMPARE(source(m_adapter, 2)->wavelength(), QString("N/A"));
    change("/SOUR_ENAB_WLEN", QVariantList{true, false});
    m_adapter->notifyMeasAppReady(QStringLiteral("MPOSOURCE"));
    QCOMPARE(m_adapter->lightSourceListModel().size(), 2);
    // with a single item a change of the second level changes nothing
    change("/SOUR_WLEN", QVariantList{1310});
    m_adapter->notifyMeasAppReady(QStringLiteral("MPOSOURCE"));
    QCOMPARE(m_adapter->lightSourceListModel().size(), 1);
    change("/SOUR_POW_WLEN2", -9.0);
    QTest::qWait(100);
    QCOMPARE(m_adapter->lightSourceListModel().size(), 1);
    change("/SOUR_WLEN", QVariantList{1310, 1550});
    change("/SOUR_POW_WLEN2", -4.5);
    m_adapter->notifyMeasAppReady(QStringLiteral("MPOSOURCE"));
    QCOMPARE(m_adapter->lightSourceListModel().size(), 2);
}

void tst_GuiMultiSource::toggleSource_outsideTheListChangesNothing()
{
    for (int index : {-1, 2, 99}) {
        const int before = callCount();
        m_adapter->toggleLightSourceSelection(index);
        QVERIFY2(callsSince(before).filter("/SOUR_ENAB_WLEN setValue").isEmpty(), qPrintable(QString::number(index)));
    }
    const int before = callCount();
    m_adapter->toggleLightSourceSelection(1);
    QVERIFY(callsSince(before).contains("/SOUR_ENAB_WLEN setValue true,1,1"));
    m_adapter->toggleLightSourceSelection(1);
}

void tst_GuiMultiSource::fibers_rowsKeepTheirFirstCount()
{
    MapDataListModel *rows = m_adapter->fiberListModel();
    QCOMPARE(rows->rowCount(), 12);
    QVariantList selection;
    for (int i = 0; i < 14; ++i)
        selection << (i % 2 == 0);
    change("/SOUR_FIB_SEL_LIST", selection);
    QTRY_COMPARE(m_adapter->fiberSelection().size(), 14);
    const int enabled = rows->roleNames().key("isEnabled");
    QTRY_VERIFY(!rows->data(rows->index(1, 0), enabled).toBool());
    QCOMPARE(rows->rowCount(), 12);
    QVERIFY(rows->data(rows->index(2, 0), enabled).toBool());
    QCOMPARE(rows->data(rows->index(11, 0), rows->roleNames().key("fiberNumber")).toInt(), 12);
    selection.clear();
    for (int i = 0; i < 12; ++i)
        selection << true;
    change("/SOUR_FIB_SEL_LIST", selection);
    QTRY_VERIFY(rows->data(rows->index(1, 0), enabled).toBool());
}

void tst_GuiMultiSource::sweepAndStepping()
{
    int before = callCount();
    m_adapter->incrementFiberSelection();
    m_adapter->decrementFiberSelection();
    QStringList calls = callsSince(before);
    QVERIFY(calls.contains("/MEAS_APPL_OBJ executeRemoteCommand :SOUR:FIB:SEL:INCR,,,,"));
    QVERIFY(calls.contains("/MEAS_APPL_OBJ executeRemoteCommand :SOUR:FIB:SEL:DECR,,,,"));
    for (const auto &step : {qMakePair(0, QString("SWEEP_FORWARD")), qMakePair(2, QString("OFF")), qMakePair(1, QString("OFF"))}) {
        change("/SOUR_FIB_SEL_SWP_MODE", step.first);
        QTRY_COMPARE(m_adapter->sweepMode(), QString(step.first == 0 ? "OFF" : step.first == 1 ? "SWEEP_FORWARD" : "SWEEP_BACKWARD"));
        before = callCount();
        m_adapter->toggleSweepMode();
        QVERIFY(callsSince(before).contains("/SOUR_FIB_SEL_SWP_MODE setValue " + step.second));
    }
    change("/SOUR_FIB_SEL_SWP_MODE", 0);
}

QQuickItem *tst_GuiMultiSource::find(const QString &name) const
{
    return ViewTest::find(m_qml->window()->contentItem(), name);
}

void tst_GuiMultiSource::click(QQuickItem *target)
{
    QVERIFY(ViewTest::click(m_qml->window(), target));
}

void tst_GuiMultiSource::toMainPage()
{
    QVERIFY(ViewTest::toFirstPage(m_window.get(), m_qml->window()));
}

void tst_GuiMultiSource::grabChecked(const QString &name, bool checkLayout)
{
    const QStringList faults = ViewTest::grab(*m_qml, QStringLiteral("guimultisource-") + name,
                                              m_window->property("notificationPopup").value<QQuickItem *>(), checkLayout,
                                              {}, prescribedColours());
    QVERIFY2(faults.isEmpty(), qPrintable(name + ":\n" + faults.join('\n')));
}

void tst_GuiMultiSource::views_mainPage()
{
    toMainPage();
    change("/SOUR_TONE", 2);
    change("/SOUR_FIB_SEL", 4);
    QTRY_COMPARE(find("modeButton")->property("text").toString(), QString("1 kHz"));
    QVERIFY(find("modeButton")->property("isDisabled").toBool());
    QQuickItem *indicator = find("fiberIndicator");
    QTRY_COMPARE(indicator->property("selectedFiber").toInt(), 4);
    grabChecked("main");

    // the light on: caution text, the current fiber yellow
    click(find("lightButton"));
    QTRY_VERIFY(m_adapter->lightSourceEngaged());
    QTRY_VERIFY(find("cautionText")->isVisible());
    grabChecked("main-lit");

    // sweeping: the stepping buttons are disabled, the enabled fibers dimmed, the current one not
    click(find("sweepButton"));
    QTRY_COMPARE(m_adapter->sweepMode(), QString("SWEEP_FORWARD"));
    QTRY_VERIFY(find("leftButton")->property("isDisabled").toBool());
    QVERIFY(find("rightButton")->property("isDisabled").toBool());
    QQuickItem *fourth = find("fiberCell4");
    QQuickItem *fifth = find("fiberCell5");
    QTRY_COMPARE(fifth->childItems().first()->opacity(), 0.3);
    QCOMPARE(fourth->childItems().first()->opacity(), 1.0);
    grabChecked("main-sweep");
    click(find("sweepButton"));
    QTRY_COMPARE(m_adapter->sweepMode(), QString("OFF"));
    QTRY_VERIFY(!find("rightButton")->property("isDisabled").toBool());
    const int before = callCount();
    click(find("rightButton"));
    QTRY_VERIFY(callsSince(before).contains("/MEAS_APPL_OBJ executeRemoteCommand :SOUR:FIB:SEL:INCR,,,,"));
    click(find("lightButton"));
    QTRY_VERIFY(!m_adapter->lightSourceEngaged());

    // automatic wavelength identification with two sources
    change("/AUTO_LMBD", true);
    change("/SOUR_ENAB_WLEN_NUMB", 2);
    QTRY_COMPARE(find("modeButton")->property("text").toString(), QString("Multi"));
    change("/SOUR_ENAB_WLEN_NUMB", 1);
    QTRY_COMPARE(find("modeButton")->property("text").toString(), QString("Auto"));
    change("/AUTO_LMBD", false);
    // with two sources the wavelength grid is one row high
    QCOMPARE(find("sourceGrid")->height(), 52.0);
}

void tst_GuiMultiSource::views_fiberSelectionRefusedWhileLit()
{
    toMainPage();
    m_window->pushPage("main.fiberselection", QUrl("qrc:/Qml/FiberSelectionPage.qml"));
    QTRY_COMPARE(page()->pageId(), QString("main.fiberselection"));
    QQuickItem *grid = find("fiberGrid");
    auto cell = [grid](int i) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(grid, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
        return item;
    };
    QTRY_VERIFY(cell(2));
    int before = callCount();
    click(cell(2));
    QTRY_VERIFY(callsSince(before).contains("/SOUR_FIB_SEL_LIST setValue [true true false true true true true true true true true true]"));
    QTRY_VERIFY(cell(2) && !cell(2)->property("checked").toBool());
    grabChecked("fiber-selection");

    change("/SOUR_ENAB_LSR", true);
    QTRY_VERIFY(m_adapter->lightSourceEngaged());
    before = callCount();
    click(cell(5));
    QObject *popup = m_window->property("notificationPopup").value<QObject *>();
    QTRY_COMPARE(popup->property("text").toString(), QString("Changing the selection is not possible while light source is on."));
    QVERIFY(callsSince(before).filter("/SOUR_FIB_SEL_LIST setValue").isEmpty());
    grabChecked("fiber-selection-lit", false);
    change("/SOUR_ENAB_LSR", false);
    toMainPage();
}

void tst_GuiMultiSource::views_sourceSelection()
{
    toMainPage();
    QTRY_VERIFY(page()->menu()->isClosed());
    sendKey(m_qml->window(), Qt::Key_M);
    QTRY_VERIFY(page()->menu()->isOpen());
    MenuItem *entry = ViewTest::menuItem(page(), "Source Selection");
    QVERIFY(entry);
    grabChecked("menu", false);
    entry->trigger();
    QTRY_COMPARE(page()->pageId(), QString("main.sourceselection"));
    QTRY_COMPARE(find("sourceList")->property("count").toInt(), 2);
    grabChecked("source-selection");
    // the captions carry the wavelengths: they read like values, not like the other captions
    const QImage image = m_qml->window()->grabWindow();
    QStringList labels = TextLayoutCheck::frameworkLabels();
    labels.removeAll(QStringLiteral("itemCaption"));
    const QStringList faults = TextLayoutCheck::contrastFaults(find("sourceList"), image, labels);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    toMainPage();
}

QML_TEST_MAIN(tst_GuiMultiSource)
#include "tst_guimultisource.moc"
