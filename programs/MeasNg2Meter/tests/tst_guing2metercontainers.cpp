#include "commandstubs.h"
#include "dbusconnector.h"
#include "guimain.h"
#include "guitestitems.h"
#include "headmetertest.h"
#include "kerneldrvsimcontrol.h"
#include "messagecapture.h"
#include "poncustomerresultcontainer.h"
#include "poncustomertest.h"
#include "poncustomersetupcontainer.h"
#include "rozidiveactioncontainer.h"
#include "standinclient.h"
#include "tempinstrumentroot.h"
#include "wyxdeclarativeview.h"

#include <QMetaProperty>
#include <QProcess>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString service = QStringLiteral("com.norv.wyx.app.ngpon2");
QString prxy(const QString &name)
{
    return QStringLiteral("/PRXY_") + name;
}
} // namespace

// The containers of GuiNg2Meter against the real MeasNg2Meter on the simulated five-channel head
// (levels scripted as the head's ADC readings, factory threshold sets from the head's files) and
// the system stand-in: the properties bound to the process's logical-wavelength proxies read,
// relayed and written, the power and verdict texts, stored-result rows of results the process
// stored and the list actions, the list menus, the vendor menu rules and location texts, two
// wavelengths, and every result none once the process has gone.
class tst_GuiNg2MeterContainers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void properties_readAndRelay_data();
    void properties_readAndRelay();
    void thresholds_followTheSet();
    void properties_write_data();
    void properties_write();
    void heldUnit_emitsOnlyOnChange();
    void powerTexts_data();
    void powerTexts();
    void dbmAndVerdictTexts();
    void storageRows();
    void storageActions();
    void listMenus();
    void views_vendorMenu_data();
    void views_vendorMenu();
    void views_twoWavelengths();
    void views_noWarnings();
    void processGone_everyResultReadsNone();

private:
    QVariant meter(const QString &path, const QString &method = QStringLiteral("getValue"),
                   const QVariantList &args = {}) const
    {
        return MeasProcessTest::call(service, path, method, args);
    }
    bool set(const QString &path, const QVariant &value) const
    {
        const QVariant answer = meter(path, QStringLiteral("setValue"), {value});
        return answer.type() == QVariant::Bool && answer.toBool();
    }
    // Logical wavelength k (channel 1, 2 or 5 under B-PON) reads `dbm` from the next cycle on.
    void script(int channel, double dbm)
    {
        QCOMPARE(HeadMeterTest::control(HeadMeterTest::readingFor(channel, dbm, 0.0)), QStringLiteral("OK"));
    }
    bool waitForLevel(int k, double dbm) const
    {
        return MeasProcessTest::waitFor([&] { return qAbs(meter(prxy(QStringLiteral("POW_DBM_WLEN%1").arg(k))).toDouble() - dbm) < 0.005; },
                                        15000)
               && HeadMeterTest::waitCycles(2);
    }
    void store(const QString &name);
    void showWindow();
    QObject *object(const QString &name) const { return GuiTest::findObject(m_main->view()->rootObject(), name); }

    TempInstrumentRoot m_root;
    CommandStubs m_stubs;
    KernelDriverSimulatorProcess m_sim;
    StandInClient m_standIn;
    QProcess m_meter;
    GuiMain *m_main = nullptr;
    MessageCapture *m_capture = nullptr;
    ROZIdiveActionContainer *m_actions = nullptr;
    PONCustomerSetupContainer *m_setup = nullptr;
    PONCustomerResultContainer *m_results = nullptr;
};

void tst_GuiNg2MeterContainers::initTestCase()
{
    for (const char *dir : {"/var/log", "/var/tmp", "/norv/datafs/external/storage/P1"})
        QVERIFY(m_root.mkpath(QString::fromLatin1(dir)));
    QStringList head{QStringLiteral(XGPONHEAD_SCRIPT), QStringLiteral("--root"), m_root.root()};
    for (int n = 1; n <= 5; ++n)
        head << QStringLiteral("--set") << QStringLiteral("acfW%1=0").arg(n);
    QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/python3"), head), 0);
    m_stubs.add(QStringLiteral("df"), QByteArray("Filesystem 1K-blocks Used Available Use% Mounted on\n"
                                                 "ubi2:data 100000 1000 99000 1% /norv/datafs\n"));
    m_stubs.add(QStringLiteral("sync"));
    QVERIFY(m_sim.start());
    QCOMPARE(HeadMeterTest::control(QStringLiteral("set cycle 100")), QStringLiteral("OK"));
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(HeadMeterTest::control(QStringLiteral("set power %1 %2").arg(n).arg(n == 4 || n == 3 ? -50 : -10 - n)),
                 QStringLiteral("OK"));
    QVERIFY(m_standIn.start());
    m_standIn.setQuiet(QStringLiteral("/PROJ_NAME"), QString(), QStringLiteral("P1"));
    PonCustomerTest::checkWithoutProcess();
    if (QTest::currentTestFailed())
        return;

    m_meter.setProcessChannelMode(QProcess::MergedChannels);
    m_meter.setStandardOutputFile(m_root.path(QStringLiteral("/var/log/MeasNg2Meter.log")));
    QVERIFY(MeasProcessTest::startProgram(m_meter, QStringLiteral("MeasNg2Meter")));
    QVERIFY(MeasProcessTest::waitUntilRunning(service));
    m_capture = new MessageCapture;
    m_actions = new ROZIdiveActionContainer;
    m_setup = new PONCustomerSetupContainer(m_actions);
    m_results = new PONCustomerResultContainer(m_setup);
    QCOMPARE(m_setup->thrsPonType(), QStringLiteral("B-PON"));
}

void tst_GuiNg2MeterContainers::cleanupTestCase()
{
    if (m_main)
        delete m_main->view();
    delete m_main;
    delete m_results;
    delete m_setup;
    delete m_actions;
    delete m_capture;
    MeasProcessTest::stopProgram(m_meter);
    DBusConnector::releaseInstance();
}

void tst_GuiNg2MeterContainers::properties_readAndRelay_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QVariant>("other"); // a value of the process's to start from
    QTest::newRow("measMode") << "measMode" << "/SENS_MEAS_MODE" << QVariant(1) << QVariant("Relative") << QVariant(0);
    QTest::newRow("powerUnit") << "powerUnit" << "/SENS_POW_UNIT" << QVariant(1) << QVariant("Watt") << QVariant(0);
    // The references of the channels B-PON puts on logical wavelengths 1, 2 and 3 (the proxies
    // relay the channel's change).
    QTest::newRow("referenceWlen1") << "referenceWlen1" << "/SENS_POW_REF_WLEN1" << QVariant(-5.25) << QVariant("-05.25")
                                    << QVariant(-1.0);
    QTest::newRow("referenceWlen2") << "referenceWlen2" << "/SENS_POW_REF_WLEN2" << QVariant(8.5) << QVariant("+08.50")
                                    << QVariant(-1.0);
    // The process keeps its references in 0.01 dB steps.
    QTest::newRow("referenceWlen3") << "referenceWlen3" << "/SENS_POW_REF_WLEN5" << QVariant(-0.004) << QVariant("+00.00")
                                    << QVariant(-1.0);
    for (const auto &hide : PonCustomerTest::hideFlags())
        QTest::newRow(qPrintable(hide.first)) << hide.first << hide.second << QVariant(true) << QVariant(true) << QVariant(false);
    QTest::newRow("thrsLocation") << "thrsLocation" << "/THRS_LCTN" << QVariant(2) << QVariant("ONT") << QVariant(0);
    QTest::newRow("thrsVendor") << "thrsVendor" << "/THRS_VNDR" << QVariant(1) << QVariant("Tellabs") << QVariant(0);
    QTest::newRow("thrsPonType") << "thrsPonType" << "/THRS_PON_TYPE" << QVariant(1) << QVariant("G-PON") << QVariant(0);
    QTest::newRow("thrsPonType back") << "thrsPonType" << "/THRS_PON_TYPE" << QVariant(0) << QVariant("B-PON") << QVariant(1);
}

// Each property reads its own path of the process and relays that path's change signal once.
void tst_GuiNg2MeterContainers::properties_readAndRelay()
{
    QFETCH(QString, property);
    QFETCH(QString, path);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    QFETCH(QVariant, other);
    const QMetaObject *meta = m_setup->metaObject();
    const QMetaProperty prop = meta->property(meta->indexOfProperty(property.toLatin1().constData()));
    QVERIFY(prop.isValid());
    if (meter(path) != other) {
        // Starting from another value, the change is seen whatever the process rounds.
        QSignalSpy settled(m_setup, prop.notifySignal().methodSignature().prepend('2').constData());
        QVERIFY(set(path, other));
        QVERIFY(settled.wait(5000));
    }
    QSignalSpy spy(m_setup, prop.notifySignal().methodSignature().prepend('2').constData());
    QVERIFY(set(path, value));
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(prop.read(m_setup), expected);
}

// The set follows the selection; its name and thresholds reach the container as the process's
// logical wavelengths have them.
void tst_GuiNg2MeterContainers::thresholds_followTheSet()
{
    QSignalSpy name(m_setup, &PONCustomerSetupContainer::thresholdSetNameChanged);
    QVERIFY(set(QStringLiteral("/THRS_LCTN"), 1));
    QTRY_COMPARE(m_setup->thresholdSetName(), QStringLiteral("B-PON.FDT.1-32.Arris"));
    QTRY_VERIFY(name.count() >= 1);
    QVERIFY(m_setup->thrsNames().contains(QStringLiteral("NG-PON2.ONT.1-32.NA")));
    const char *kinds[] = {"Over", "Pass", "Warn"};
    for (int k = 1; k <= 3; ++k)
        for (const char *kind : kinds) {
            const double v = meter(prxy(QStringLiteral("SENS_THRS_%1_WLEN%2").arg(QString::fromLatin1(kind).toUpper()).arg(k))).toDouble();
            QTRY_COMPARE(m_setup->property(QStringLiteral("thrs%1Wlen%2").arg(QLatin1String(kind)).arg(k).toLatin1()).toString(),
                         QString::asprintf("%+06.2f", v));
        }
    // FDT of the head's factory sets: over -8, pass -26 - n / 2 on channel n (channel 2 here).
    QCOMPARE(m_setup->thrsOverWlen2(), QStringLiteral("-08.00"));
    QCOMPARE(m_setup->thrsPassWlen2(), QStringLiteral("-27.00"));
}

void tst_GuiNg2MeterContainers::properties_write_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("inProcess");
    QTest::newRow("measMode") << "measMode" << QVariant("PassFail") << "/SENS_MEAS_MODE" << QVariant(2);
    QTest::newRow("powerUnit") << "powerUnit" << QVariant("dBm") << "/SENS_POW_UNIT" << QVariant(0);
    QTest::newRow("hide") << "storageHideWlen" << QVariant(false) << "/STOR_HIDE_WLEN" << QVariant(false);
    QTest::newRow("vendor") << "thrsVendor" << QVariant("Arris") << "/THRS_VNDR" << QVariant(0);
    // The set's thresholds are not the user's to change: the process keeps its value.
    QTest::newRow("threshold of the set") << "thrsWarnWlen3" << QVariant("-27.25") << prxy("SENS_THRS_WARN_WLEN3")
                                          << meter(prxy("SENS_THRS_WARN_WLEN3"));
}

void tst_GuiNg2MeterContainers::properties_write()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QString, path);
    QFETCH(QVariant, inProcess);
    m_setup->setProperty(property.toLatin1().constData(), value);
    QTRY_COMPARE(meter(path), inProcess);
}

void tst_GuiNg2MeterContainers::heldUnit_emitsOnlyOnChange()
{
    PonCustomerTest::checkHeldUnit(m_setup);
}

void tst_GuiNg2MeterContainers::powerTexts_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("dbm"); // logical wavelength 1 (channel 1 under B-PON), reference 0
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shownUnit");
    QTest::newRow("dBm") << "Absolute" << "dBm" << -12.5 << "-12.50" << "dBm";
    QTest::newRow("pass/fail shows dBm") << "PassFail" << "dBm" << 3.2 << "+03.20" << "dBm";
    QTest::newRow("relative") << "Relative" << "Watt" << 3.2 << "+03.20" << "dB";
    QTest::newRow("watt") << "Absolute" << "Watt" << -26.0206 << "2.500" << "uW";
    QTest::newRow("watt over range") << "Absolute" << "Watt" << 20.0 << "HIGH" << "mW";
    QTest::newRow("relative under range") << "Relative" << "dBm" << -65.0 << "LOW" << "dB";
}

void tst_GuiNg2MeterContainers::powerTexts()
{
    QFETCH(QString, mode);
    QFETCH(QString, unit);
    QFETCH(double, dbm);
    QFETCH(QString, text);
    QFETCH(QString, shownUnit);
    const char *modes[] = {"Absolute", "Relative", "PassFail"};
    for (int i = 0; i < 3; ++i)
        if (mode == QLatin1String(modes[i]))
            QVERIFY(set(QStringLiteral("/SENS_MEAS_MODE"), i) || meter(QStringLiteral("/SENS_MEAS_MODE")).toInt() == i);
    set(QStringLiteral("/SENS_POW_UNIT"), unit == QLatin1String("Watt") ? 1 : 0);
    set(QStringLiteral("/SENS_POW_REF_WLEN1"), 0.0);
    QTRY_COMPARE(m_setup->measMode(), mode);
    QTRY_COMPARE(m_setup->powerUnit(), unit);
    script(1, dbm);
    if (dbm > -60 && dbm < 10)
        QVERIFY(waitForLevel(1, dbm));
    else
        QVERIFY(HeadMeterTest::waitCycles(3));
    m_setup->setVisiblePowerUnitWlen1(QStringLiteral("kept"));
    QCOMPARE(m_results->powerLevelWlen1(), text);
    QCOMPARE(m_setup->visiblePowerUnitWlen1(), shownUnit);
    QCOMPARE(HeadMeterTest::control(QStringLiteral("clear reading 1")), QStringLiteral("OK"));
}

// The dBm text of logical wavelength 2 and its verdict against the set's thresholds.
void tst_GuiNg2MeterContainers::dbmAndVerdictTexts()
{
    const double over = meter(prxy(QStringLiteral("SENS_THRS_OVER_WLEN2"))).toDouble();
    const double warn = meter(prxy(QStringLiteral("SENS_THRS_WARN_WLEN2"))).toDouble();
    script(2, -21.254);
    QVERIFY(waitForLevel(2, -21.254));
    QCOMPARE(m_results->powerLevelDbmWlen2(), QStringLiteral("-21.25"));
    QCOMPARE(m_results->thrsEvalWlen2(), QStringLiteral("PASS"));
    script(2, over + 2);
    QVERIFY(waitForLevel(2, over + 2));
    QCOMPARE(m_results->thrsEvalWlen2(), QStringLiteral("OVER"));
    script(2, warn - 2);
    QVERIFY(waitForLevel(2, warn - 2));
    QCOMPARE(m_results->thrsEvalWlen2(), QStringLiteral("FAIL"));
    script(2, 20.0);
    QVERIFY(HeadMeterTest::waitCycles(3));
    QCOMPARE(m_results->powerLevelDbmWlen2(), QStringLiteral("HIGH"));
    script(2, -65.0);
    QVERIFY(HeadMeterTest::waitCycles(3));
    QCOMPARE(m_results->powerLevelDbmWlen2(), QStringLiteral("LOW"));
    QCOMPARE(HeadMeterTest::control(QStringLiteral("clear reading 2")), QStringLiteral("OK"));
}

void tst_GuiNg2MeterContainers::store(const QString &name)
{
    QCOMPARE(HeadMeterTest::command(service, QStringLiteral(":STOR:WR"), {QStringLiteral("P1"), name}), QString());
    QVERIFY(MeasProcessTest::waitFor([&] { return !meter(QStringLiteral("/STOR_WR_BUSY")).toBool(); }, 10000));
}

// A result the process stored, read back through ":STOR:RD?" and turned into the row's texts.
void tst_GuiNg2MeterContainers::storageRows()
{
    QVERIFY(set(QStringLiteral("/THRS_LCTN"), 0));
    QTRY_COMPARE(m_setup->thresholdSetName(), QStringLiteral("B-PON.FDH.1-32.Arris"));
    QVERIFY(set(QStringLiteral("/SENS_POW_REF_WLEN2"), 5.25));
    script(2, -26.0206);
    QVERIFY(waitForLevel(2, -26.0206));
    store(QStringLiteral("Cable1"));
    // One file per measured channel: 1, 2 and 5 under B-PON.
    QTRY_COMPARE(m_setup->storageNames().size(), 3);
    m_setup->updateStorageModel(QStringLiteral("update"), 0, 0, QStringList());
    QObject *row = nullptr;
    for (QObject *o : m_setup->storageModel())
        if (o->property("wlen").toString() == QLatin1String("1490"))
            row = o;
    QVERIFY(row);
    const QStringList expected{"fiberID=Cable1", "powerDbm=-26.02", "powerDb=-31.27", "powerWatt=2.500 uW", "passStat=WARN",
                               "thrsOver=-08.00", "reference=+05.25", "ponType=B-PON", "selected=false"};
    for (const QString &pair : expected) {
        const int eq = pair.indexOf(QLatin1Char('='));
        QCOMPARE(row->property(pair.left(eq).toLatin1()).toString(), pair.mid(eq + 1));
    }
    QVERIFY(row->property("internalID").toString().startsWith(QLatin1String("00000")));
    QVERIFY(row->property("timeStamp").toString() != QLatin1String("--"));
    QCOMPARE(HeadMeterTest::control(QStringLiteral("clear reading 2")), QStringLiteral("OK"));
}

// "add" inserts at its index, "del" removes a range; out-of-range deletes and unknown actions
// change nothing and announce nothing; a result that is not there gives no row.
void tst_GuiNg2MeterContainers::storageActions()
{
    m_setup->updateStorageModel(QStringLiteral("update"), 0, 0, QStringList());
    const auto ids = [this] {
        QStringList list;
        for (QObject *row : m_setup->storageModel())
            list << row->property("fiberID").toString() + QLatin1Char('.') + row->property("internalID").toString();
        return list;
    };
    const QStringList l = ids();
    QCOMPARE(l.size(), 3);
    QSignalSpy spy(m_setup, &SetupContainer::storageModelChanged);
    m_setup->updateStorageModel(QStringLiteral("del"), 1, 2, QStringList());
    QCOMPARE(ids(), l.mid(0, 1));
    m_setup->updateStorageModel(QStringLiteral("add"), 0, 2, l.mid(1));
    QCOMPARE(ids(), QStringList({l.at(1), l.at(2), l.at(0)}));
    QCOMPARE(spy.count(), 2);

    m_capture->clear();
    m_setup->updateStorageModel(QStringLiteral("del"), 2, 2, QStringList());
    m_setup->updateStorageModel(QStringLiteral("rename"), 0, 1, QStringList());
    m_setup->updateStorageModel(QStringLiteral("del"), -1, 2, QStringList());
    m_setup->updateStorageModel(QStringLiteral("del"), 1, -1, QStringList());
    QCOMPARE(ids(), QStringList({l.at(1), l.at(2), l.at(0)}));
    QCOMPARE(spy.count(), 2);
    QVERIFY(m_capture->contains(QStringLiteral("SetupContainer::updateStorageModel() : ERROR : unknown action: \"rename\"")));
    m_setup->updateStorageModel(QStringLiteral("add"), 0, 1, {QStringLiteral("Gone.000001")});
    QCOMPARE(ids().size(), 3);
    QVERIFY(!m_capture->matching(QStringLiteral("Error FiberID : (\"P1\", \"Gone\", \"000001\") doesn't exist!!!")).isEmpty());
}

void tst_GuiNg2MeterContainers::listMenus()
{
    // The factory sets of the process, each a radio entry.
    m_setup->updateThrsSelectionModel();
    const QList<QObject *> sets = m_setup->thrsSelectionModel();
    QCOMPARE(sets.size(), meter(QStringLiteral("/SENS_THRS_NAMES"), QStringLiteral("getAllKeys")).toStringList().size());
    QVERIFY(sets.size() >= 48);
    for (QObject *set : sets) {
        QCOMPARE(set->property("value").toString(), set->property("selectionName").toString());
        QCOMPARE(set->property("buttonType").toString(), QStringLiteral("enumEntry"));
    }

    // A change of a reference rebuilds the more menu.
    PonCustomerTest::checkMoreMenuRebuilt(m_setup, [this] { QVERIFY(set(QStringLiteral("/SENS_POW_REF_WLEN2"), -3.0)); });
}

// The window over the same containers (offscreen), loaded once.
void tst_GuiNg2MeterContainers::showWindow()
{
    PonCustomerTest::openWindow(m_main, QStringLiteral("NGPON2"), m_setup, m_results, m_actions);
}

void tst_GuiNg2MeterContainers::views_vendorMenu_data()
{
    QTest::addColumn<int>("ponType");
    QTest::addColumn<int>("location");
    QTest::addColumn<QStringList>("vendors");
    QTest::newRow("NG-PON2") << 2 << 0 << QStringList{"N/A"};
    QTest::newRow("G-PON FDH") << 1 << 0 << QStringList{"Arris", "Nokia"};
    QTest::newRow("B-PON ONT") << 0 << 2 << QStringList{"Arris", "Tellabs"};
}

// The vendor entries the PON type and location allow, and the location texts of the rows.
void tst_GuiNg2MeterContainers::views_vendorMenu()
{
    QFETCH(int, ponType);
    QFETCH(int, location);
    QFETCH(QStringList, vendors);
    showWindow();
    QVERIFY(set(QStringLiteral("/THRS_PON_TYPE"), ponType) || meter(QStringLiteral("/THRS_PON_TYPE")).toInt() == ponType);
    QVERIFY(set(QStringLiteral("/THRS_LCTN"), location) || meter(QStringLiteral("/THRS_LCTN")).toInt() == location);
    QObject *menu = object("vendorMenu");
    QVERIFY(menu);
    QTRY_COMPARE(PonCustomerTest::shownVendors(menu), vendors);
    const QStringList texts{"ONT -> US", "OLT -> DS", "RF Video"};
    PonCustomerTest::checkLocationTexts(m_main->view()->rootObject(), texts);
    QVERIFY(set(QStringLiteral("/THRS_PON_TYPE"), 0) || meter(QStringLiteral("/THRS_PON_TYPE")).toInt() == 0);
}

// Two wavelengths measured: two rows; the threshold view's third column stays, disabled and
// nearly invisible.
void tst_GuiNg2MeterContainers::views_twoWavelengths()
{
    showWindow();
    QVERIFY(set(QStringLiteral("/ENAB_MEAS_WLEN5"), false));
    QTRY_COMPARE(m_setup->wlenNumber(), 2);
    QTRY_VERIFY(!object("wavelengthRow3")->property("visible").toBool());
    QVERIFY(object("wavelengthRow2")->property("visible").toBool());
    QVERIFY(QMetaObject::invokeMethod(m_main->view()->rootObject(), "switchSubView", Q_ARG(QVariant, 3)));
    QTRY_VERIFY_WITH_TIMEOUT(object("thresholdOverWlen3"), 5000);
    QObject *third = object("thresholdOverWlen3");
    QVERIFY(third->property("visible").toBool());
    QCOMPARE(third->property("opacity").toDouble(), 0.01);
    QVERIFY(third->property("disabled").toBool());
    QVERIFY(object("thresholdOverWlen2")->property("visible").toBool());
    QVERIFY(!object("thresholdOverWlen2")->property("disabled").toBool());
    QVERIFY(set(QStringLiteral("/ENAB_MEAS_WLEN5"), true));
    QTRY_COMPARE(m_setup->wlenNumber(), 3);
}

void tst_GuiNg2MeterContainers::views_noWarnings()
{
    const QStringList warnings = PonCustomerTest::warnings(*m_capture);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

// Once the process has gone no result can be read: "--", the read-error block naming the
// getter, and the unit shown stays as it was.
void tst_GuiNg2MeterContainers::processGone_everyResultReadsNone()
{
    m_setup->setVisiblePowerUnitWlen1(QStringLiteral("kept"));
    MeasProcessTest::stopProgram(m_meter);
    m_capture->clear();
    for (int k = 1; k <= 3; ++k) {
        QCOMPARE(m_results->property(QStringLiteral("powerLevelWlen%1").arg(k).toLatin1()).toString(), QStringLiteral("--"));
        QCOMPARE(m_results->property(QStringLiteral("powerLevelDbmWlen%1").arg(k).toLatin1()).toString(), QStringLiteral("--"));
        QCOMPARE(m_results->property(QStringLiteral("thrsEvalWlen%1").arg(k).toLatin1()).toString(), QStringLiteral("--"));
    }
    QCOMPARE(m_setup->visiblePowerUnitWlen1(), QStringLiteral("kept"));
    QVERIFY(m_capture->contains(QStringLiteral("PONCustomerResultContainer::thrsEvalWlen3()")));
}

QTEST_MAIN(tst_GuiNg2MeterContainers)
#include "tst_guing2metercontainers.moc"
