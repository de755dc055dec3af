#include "busreply.h"
#include "dbusconnector.h"
#include "guimain.h"
#include "guitestitems.h"
#include "helperroot.h"
#include "wyxdeclarativeview.h"
#include "messagecapture.h"
#include "poncustomerbuild.h"
#include "poncustomertest.h"
#include "poncustomerresultcontainer.h"
#include "poncustomersetupcontainer.h"
#include "rozidiveactioncontainer.h"
#include "standinclient.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMetaProperty>
#include <QProcess>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The containers of the PON customer GUI (the PONCUST build) against a stand-in measurement
// process that serves every bound setting and result under the build's service and plain paths:
// the property table, the result texts, the stored-result rows and the list menus. The NG-PON2
// build's containers are tested against the real MeasNg2Meter (tst_guing2metercontainers).
class tst_PonCustomerContainers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void properties_readAndRelay_data();
    void properties_readAndRelay();
    void properties_write_data();
    void properties_write();
    void heldUnit_emitsOnlyOnChange();
    void powerTexts_data();
    void powerTexts();
    void dbmAndVerdictTexts();
    void storageRows_data();
    void storageRows();
    void storageActions();
    void listMenus();
    void otherBuildNotBound();
    void views_vendorMenu_data();
    void views_vendorMenu();
    void views_twoWavelengths();
    void views_noWarnings();

private:
    QVariant fixture(const QString &method, const QVariantList &args = {});
    void set(const QString &path, const QVariant &value, int status = -1);
    void change(const QString &path, const QVariant &value) { fixture("change", {path, QVariant::fromValue(QDBusVariant(value))}); }
    static QString w(const QString &name) { return QStringLiteral(PONCUSTOMER_PATH_PREFIX) + name; }
    QStringList calls() { return fixture("calls").toStringList(); }
    void showWindow();
    static QObject *find(QObject *from, const QString &name);
    QObject *object(const QString &name) const { return find(m_main->view()->rootObject(), name); }
    GuiMain *m_main = nullptr;

    StandInClient m_standIn;
    QProcess m_fixture;
    QTemporaryDir m_fixtureRoot;
    MessageCapture *m_capture = nullptr;
    ROZIdiveActionContainer *m_actions = nullptr;
    PONCustomerSetupContainer *m_setup = nullptr;
    PONCustomerResultContainer *m_results = nullptr;
};

QVariant tst_PonCustomerContainers::fixture(const QString &method, const QVariantList &args)
{
    QDBusMessage m = QDBusMessage::createMethodCall(PonCustomerBuild::service(), "/FIXTURE",
                                                    "com.norv.wyx.MeasApplInterface", method);
    m.setArguments(args);
    return BusReply::value(QDBusConnection::sessionBus().call(m, QDBus::Block, 5000));
}

void tst_PonCustomerContainers::set(const QString &path, const QVariant &value, int status)
{
    QVariantList args{path, QVariant::fromValue(QDBusVariant(value))};
    if (status >= 0)
        args << status;
    fixture("set", args);
}

void tst_PonCustomerContainers::initTestCase()
{
    QVERIFY(m_standIn.start());
    PonCustomerTest::checkWithoutProcess();
    if (QTest::currentTestFailed())
        return;
    m_fixture.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    runBelowInstrumentRoot(m_fixture, m_fixtureRoot);
    m_fixture.start(QStringLiteral(FIXTURE_PATH), {PonCustomerBuild::service(), QStringLiteral(PONCUSTOMER_PATH_PREFIX)});
    QVERIFY(m_fixture.waitForStarted());
    QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(PonCustomerBuild::service()));
    m_capture = new MessageCapture;
    m_actions = new ROZIdiveActionContainer;
    m_setup = new PONCustomerSetupContainer(m_actions);
    m_results = new PONCustomerResultContainer(m_setup);
}

void tst_PonCustomerContainers::cleanupTestCase()
{
    if (m_main)
        delete m_main->view();
    delete m_main;
    delete m_results;
    delete m_setup;
    delete m_actions;
    delete m_capture;
    m_fixture.kill();
    m_fixture.waitForFinished();
    DBusConnector::releaseInstance();
}

void tst_PonCustomerContainers::properties_readAndRelay_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("measMode") << "measMode" << "/SENS_MEAS_MODE" << QVariant(1) << QVariant("Relative");
    QTest::newRow("powerUnit") << "powerUnit" << "/SENS_POW_UNIT" << QVariant(1) << QVariant("Watt");
    QTest::newRow("wlenNumber") << "wlenNumber" << "/SENS_WLEN_NUMB" << QVariant(2) << QVariant(2);
    QTest::newRow("wlen1") << "wlen1" << w("SENS_WLEN1") << QVariant(1310) << QVariant(1310);
    QTest::newRow("wlen2") << "wlen2" << w("SENS_WLEN2") << QVariant(1490) << QVariant(1490);
    QTest::newRow("wlen3") << "wlen3" << w("SENS_WLEN3") << QVariant(1550) << QVariant(1550);
    QTest::newRow("referenceWlen1") << "referenceWlen1" << w("SENS_POW_REF_WLEN1") << QVariant(-5.25) << QVariant("-05.25");
    QTest::newRow("referenceWlen2") << "referenceWlen2" << w("SENS_POW_REF_WLEN2") << QVariant(12.5) << QVariant("+12.50");
    QTest::newRow("referenceWlen3") << "referenceWlen3" << w("SENS_POW_REF_WLEN3") << QVariant(-0.004) << QVariant("00.00");
    QTest::newRow("thresholdSetName") << "thresholdSetName" << "/SENS_THRS_NAME" << QVariant("G-PON.FDT") << QVariant("G-PON.FDT");
    QTest::newRow("thrsOverWlen1") << "thrsOverWlen1" << w("SENS_THRS_OVER_WLEN1") << QVariant(0.0) << QVariant("+00.00");
    QTest::newRow("thrsOverWlen3") << "thrsOverWlen3" << w("SENS_THRS_OVER_WLEN3") << QVariant(-8.0) << QVariant("-08.00");
    QTest::newRow("thrsPassWlen2") << "thrsPassWlen2" << w("SENS_THRS_PASS_WLEN2") << QVariant(-24.0) << QVariant("-24.00");
    QTest::newRow("thrsWarnWlen3") << "thrsWarnWlen3" << w("SENS_THRS_WARN_WLEN3") << QVariant(-27.5) << QVariant("-27.50");
    QTest::newRow("thrsNames") << "thrsNames" << "/SENS_THRS_NAMES" << QVariant(QStringList{"X", "Y"})
                               << QVariant(QStringList{"X", "Y"});
    for (const auto &hide : PonCustomerTest::hideFlags())
        QTest::newRow(qPrintable(hide.first)) << hide.first << hide.second << QVariant(true) << QVariant(true);
    QTest::newRow("thrsLocation") << "thrsLocation" << "/THRS_LCTN" << QVariant(3) << QVariant("Anywhere");
    QTest::newRow("thrsPonType") << "thrsPonType" << "/THRS_PON_TYPE" << QVariant(2) << QVariant("NG-PON2");
    QTest::newRow("thrsSplitterType") << "thrsSplitterType" << "/THRS_SPLT_TYPE" << QVariant(0) << QVariant("1:32");
    QTest::newRow("thrsVendor") << "thrsVendor" << "/THRS_VNDR" << QVariant(3) << QVariant("NA");
}

// Each property reads its own path of this build and relays that path's change signal once.
void tst_PonCustomerContainers::properties_readAndRelay()
{
    QFETCH(QString, property);
    QFETCH(QString, path);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    const QMetaObject *meta = m_setup->metaObject();
    const QMetaProperty prop = meta->property(meta->indexOfProperty(property.toLatin1().constData()));
    QVERIFY(prop.isValid());
    QSignalSpy spy(m_setup, prop.notifySignal().methodSignature().prepend('2').constData());
    change(path, value);
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(prop.read(m_setup), expected);
}

void tst_PonCustomerContainers::properties_write_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("call");
    QTest::newRow("measMode") << "measMode" << QVariant("PassFail") << "/SENS_MEAS_MODE setValue PassFail";
    QTest::newRow("powerUnit") << "powerUnit" << QVariant("dBm") << "/SENS_POW_UNIT setValue dBm";
    QTest::newRow("reference sign") << "referenceWlen2" << QVariant("+5") << w("SENS_POW_REF_WLEN2") + " setValue 5";
    QTest::newRow("reference text") << "referenceWlen1" << QVariant("abc") << w("SENS_POW_REF_WLEN1") + " setValue 0";
    QTest::newRow("threshold") << "thrsWarnWlen3" << QVariant("-27.25") << w("SENS_THRS_WARN_WLEN3") + " setValue -27.25";
    QTest::newRow("set name") << "thresholdSetName" << QVariant("B") << "/SENS_THRS_NAME setValue B";
    QTest::newRow("hide") << "storageHideWlen" << QVariant(true) << "/STOR_HIDE_WLEN setValue true";
    QTest::newRow("vendor") << "thrsVendor" << QVariant("Nokia") << "/THRS_VNDR setValue Nokia";
}

void tst_PonCustomerContainers::properties_write()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QString, call);
    QVERIFY(m_setup->setProperty(property.toLatin1().constData(), value));
    QVERIFY2(calls().contains(call), qPrintable(calls().filter(property.left(4), Qt::CaseInsensitive).join('\n')));
}

void tst_PonCustomerContainers::heldUnit_emitsOnlyOnChange()
{
    PonCustomerTest::checkHeldUnit(m_setup);
}

void tst_PonCustomerContainers::powerTexts_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("failValue");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shownUnit");
    QTest::newRow("dBm") << 1 << "Absolute" << "dBm" << -12.5 << 1 << false << "-12.50" << "dBm";
    QTest::newRow("pass/fail shows dBm") << 1 << "PassFail" << "dBm" << 3.2 << 1 << false << "+03.20" << "dBm";
    QTest::newRow("relative") << 1 << "Relative" << "Watt" << 3.2 << 1 << false << "+03.20" << "dB";
    QTest::newRow("watt") << 1 << "Absolute" << "Watt" << 2.5e-6 << 1 << false << "2.500" << "uW";
    QTest::newRow("watt pW") << 1 << "Absolute" << "Watt" << 5e-10 << 1 << false << "500.0" << "pW";
    QTest::newRow("watt over range") << 1 << "Absolute" << "Watt" << 0.0 << 3 << false << "HIGH" << "mW";
    QTest::newRow("relative under range") << 1 << "Relative" << "dBm" << 0.0 << 2 << false << "LOW" << "dB";
    QTest::newRow("invalid keeps unit") << 1 << "Absolute" << "dBm" << 0.0 << 0 << false << "--" << "kept";
    // The value in watts is a second bus call; when it fails there is no reading, not 0.0 pW.
    QTest::newRow("watt value fails") << 3 << "Absolute" << "Watt" << 2.5e-6 << 1 << true << "--" << "kept";
}

void tst_PonCustomerContainers::powerTexts()
{
    QFETCH(int, n);
    QFETCH(QString, mode);
    QFETCH(QString, unit);
    QFETCH(double, value);
    QFETCH(int, status);
    QFETCH(bool, failValue);
    QFETCH(QString, text);
    QFETCH(QString, shownUnit);
    const char *modes[] = {"Absolute", "Relative", "PassFail"};
    for (int i = 0; i < 3; ++i)
        if (mode == QLatin1String(modes[i]))
            set("/SENS_MEAS_MODE", i);
    set("/SENS_POW_UNIT", unit == QLatin1String("Watt") ? 1 : 0);
    const QString path = w(QStringLiteral("POW_WLEN%1").arg(n));
    set(path, value, status);
    if (failValue)
        fixture("fail", {path, QStringLiteral("getValue")});
    const QByteArray unitProperty = QStringLiteral("visiblePowerUnitWlen%1").arg(n).toLatin1();
    m_setup->setProperty(unitProperty.constData(), QStringLiteral("kept"));
    QCOMPARE(m_results->property(QStringLiteral("powerLevelWlen%1").arg(n).toLatin1().constData()).toString(), text);
    QCOMPARE(m_setup->property(unitProperty.constData()).toString(), shownUnit);
}

void tst_PonCustomerContainers::dbmAndVerdictTexts()
{
    set(w("POW_DBM_WLEN2"), -21.254, 1);
    QCOMPARE(m_results->powerLevelDbmWlen2(), QStringLiteral("-21.25"));
    set(w("POW_DBM_WLEN2"), 0.0, 3);
    QCOMPARE(m_results->powerLevelDbmWlen2(), QStringLiteral("HIGH"));
    set(w("POW_DBM_WLEN2"), 0.0, 2);
    QCOMPARE(m_results->powerLevelDbmWlen2(), QStringLiteral("LOW"));
    set(w("POW_THRS_EVAL_WLEN2"), 3, 1);
    QCOMPARE(m_results->thrsEvalWlen2(), QStringLiteral("FAIL"));
    set(w("POW_THRS_EVAL_WLEN2"), 1, 0);
    QCOMPARE(m_results->thrsEvalWlen2(), QStringLiteral("--"));
    // A failed read: "--" and the read-error block naming the getter.
    fixture("fail", {w("POW_THRS_EVAL_WLEN3"), QStringLiteral("getValueComp")});
    m_capture->clear();
    QCOMPARE(m_results->thrsEvalWlen3(), QStringLiteral("--"));
    QVERIFY(m_capture->contains(QStringLiteral("PONCustomerResultContainer::thrsEvalWlen3()")));
    QCOMPARE(m_capture->matching(QString(75, QLatin1Char('*'))).size(), 14);
}

void tst_PonCustomerContainers::storageRows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("expected"); // fiberID, internalID, wlen, powerDbm, powerDb, powerWatt, passStat,
                                               // thrsOver, reference, ponType, timeStamp is "--"
    const QString common = QStringLiteral("/SENS_WLEN,1490;/POW_DB_WLEN,-1.5,1;/POW_WATT_WLEN,2.5e-06,1;"
                                          "/POW_THRS_EVAL_WLEN,1,PASS,1;/SENS_THRS_NAME,B-PON.FDH;"
                                          "/SENS_THRS_OVER_WLEN,-8;/SENS_POW_REF_WLEN,5.25;/THRS_PON_TYPE,B-PON");
    QTest::newRow("in range") << "Cable1.000001" << "TIMESTAMP,2026-12-17T05:00:00;/POW_DBM_WLEN,-26.02,1;" + common
                              << QStringList{"Cable1", "000001", "1490", "-26.02", "-01.50", "2.500 uW", "PASS", "-08.00",
                                             "+05.25", "B-PON", "false"};
    QTest::newRow("dotted fiber id") << "A.B.3" << "/POW_DBM_WLEN,-26.02,1;" + common
                                     << QStringList{"A.B", "3", "1490", "-26.02", "-01.50", "2.500 uW", "PASS", "-08.00",
                                                    "+05.25", "B-PON", "true"};
    QTest::newRow("over range") << "Hi.2" << "/POW_DBM_WLEN,3,3;" + common
                                << QStringList{"Hi", "2", "1490", "HIGH", "HIGH", "HIGH", "PASS", "-08.00", "+05.25",
                                               "B-PON", "true"};
    QTest::newRow("no dBm record") << "Solo" << common
                                   << QStringList{"Solo", "Solo", "1490", "--", "--", "--", "PASS", "-08.00", "+05.25",
                                                  "B-PON", "true"};
    QTest::newRow("missing records") << "Bare.1" << QStringLiteral("/POW_DBM_WLEN,-3,1")
                                     << QStringList{"Bare", "1", "--", "-03.00", "--", "--", "--", "--", "--", "--", "true"};
}

// One stored result read back through ":STOR:RD?" and turned into the row's texts.
void tst_PonCustomerContainers::storageRows()
{
    QFETCH(QString, name);
    QFETCH(QString, reply);
    QFETCH(QStringList, expected);
    const QString project = m_setup->projectName();
    fixture("reply", {QStringLiteral(":STOR:RD?|%1|%2|%3").arg(project, expected.at(0), expected.at(1)), reply});
    set("/STOR_NAMES", QStringList{name});
    QSignalSpy spy(m_setup, &SetupContainer::storageModelChanged);
    m_setup->updateStorageModel(QStringLiteral("update"), 0, 0, QStringList());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(m_setup->storageModel().size(), 1);
    QObject *row = m_setup->storageModel().first();
    const char *props[] = {"fiberID", "internalID", "wlen", "powerDbm", "powerDb", "powerWatt", "passStat",
                           "thrsOver", "reference", "ponType"};
    for (int i = 0; i < 10; ++i)
        QCOMPARE(row->property(props[i]).toString(), expected.at(i));
    QCOMPARE(row->property("timeStamp").toString() == QLatin1String("--"), expected.at(10) == QLatin1String("true"));
    QCOMPARE(row->property("selected").toBool(), false);
}

// "add" inserts at its index, "del" removes a range; out-of-range deletes and unknown actions
// change nothing and announce nothing; a result that cannot be read gives no row.
void tst_PonCustomerContainers::storageActions()
{
    const QString project = m_setup->projectName();
    for (const char *id : {"R0", "R1", "R2", "N1", "N2"})
        fixture("reply", {QStringLiteral(":STOR:RD?|%1|%2|1").arg(project, id), QStringLiteral("/SENS_WLEN,1310")});
    set("/STOR_NAMES", QStringList{"R0.1", "R1.1", "R2.1", "Gone.1"});
    m_capture->clear();
    m_setup->updateStorageModel(QStringLiteral("update"), 0, 0, QStringList());
    const auto fibers = [this] {
        QStringList list;
        for (QObject *row : m_setup->storageModel())
            list << row->property("fiberID").toString();
        return list;
    };
    QCOMPARE(fibers(), QStringList({"R0", "R1", "R2"}));
    QVERIFY(!m_capture->matching(QStringLiteral("Error FiberID : (\"%1\", \"Gone\", \"1\") doesn't exist!!!").arg(project)).isEmpty());

    // Through the process's signal, as the framework connects it.
    QSignalSpy spy(m_setup, &SetupContainer::storageModelChanged);
    fixture("storage", {QStringLiteral("add"), 1, 2, QStringList{"N1.1", "N2.1"}});
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(fibers(), QStringList({"R0", "N1", "N2", "R1", "R2"}));

    m_setup->updateStorageModel(QStringLiteral("del"), 0, 2, QStringList());
    QCOMPARE(fibers(), QStringList({"N2", "R1", "R2"}));
    QCOMPARE(spy.count(), 2);

    m_capture->clear();
    m_setup->updateStorageModel(QStringLiteral("del"), 2, 2, QStringList());
    m_setup->updateStorageModel(QStringLiteral("rename"), 0, 1, QStringList());
    QCOMPARE(fibers(), QStringList({"N2", "R1", "R2"}));
    QCOMPARE(spy.count(), 2);
    QVERIFY(m_capture->contains(QStringLiteral("SetupContainer::updateStorageModel() : ERROR : unknown action: \"rename\"")));
    QCOMPARE(m_capture->matching(QString(63, QLatin1Char('*'))).size(), 4);
    // A negative index or count is refused like a range past the end.
    m_setup->updateStorageModel(QStringLiteral("del"), -1, 2, QStringList());
    m_setup->updateStorageModel(QStringLiteral("del"), 1, -1, QStringList());
    QCOMPARE(fibers(), QStringList({"N2", "R1", "R2"}));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(m_capture->matching(QString(63, QLatin1Char('*'))).size(), 8);
}

void tst_PonCustomerContainers::listMenus()
{
    QSignalSpy names(m_setup, &PONCustomerSetupContainer::thrsSelectionModelChanged);
    fixture("change", {QStringLiteral("/SENS_THRS_NAMES"), QVariant::fromValue(QDBusVariant(QStringList{"A", "B"}))});
    QTRY_COMPARE(names.count(), 1);
    const QList<QObject *> sets = m_setup->thrsSelectionModel();
    QCOMPARE(sets.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(sets.at(i)->property("selectionName").toString(), QStringList({"A", "B"}).at(i));
        QCOMPARE(sets.at(i)->property("value").toString(), QStringList({"A", "B"}).at(i));
        QCOMPARE(sets.at(i)->property("buttonType").toString(), QStringLiteral("enumEntry"));
    }

    // A change of a reference rebuilds the more menu.
    PonCustomerTest::checkMoreMenuRebuilt(m_setup, [this] { change(w("SENS_POW_REF_WLEN2"), -3.0); });
}

// Nothing of this build reads the NG-PON2 build's logical-wavelength paths.
void tst_PonCustomerContainers::otherBuildNotBound()
{
    for (const QString &call : calls())
        QVERIFY2(!call.startsWith(QLatin1String("/PRXY_")), qPrintable(call));
}

QObject *tst_PonCustomerContainers::find(QObject *from, const QString &name)
{
    return GuiTest::findObject(from, name);
}

// The build's window over the same containers (offscreen), loaded once.
void tst_PonCustomerContainers::showWindow()
{
    PonCustomerTest::openWindow(m_main, PonCustomerBuild::appId(), m_setup, m_results, m_actions);
}

void tst_PonCustomerContainers::views_vendorMenu_data()
{
    QTest::addColumn<int>("ponType");
    QTest::addColumn<int>("location");
    QTest::addColumn<QStringList>("vendors");
    QTest::addColumn<QStringList>("locationTexts");
    const QStringList texts{"ONT", "OLT", "RF Video"};
    QTest::newRow("B-PON") << 0 << 0 << QStringList{"Motorola", "Tellabs"} << texts;
    QTest::newRow("G-PON") << 1 << 0 << QStringList{"Motorola", "Alcatel-Lucent"} << texts;
}

// The vendor entries the PON type and location allow, and the location texts of the rows.
void tst_PonCustomerContainers::views_vendorMenu()
{
    QFETCH(int, ponType);
    QFETCH(int, location);
    QFETCH(QStringList, vendors);
    QFETCH(QStringList, locationTexts);
    showWindow();
    change("/THRS_PON_TYPE", ponType);
    change("/THRS_LCTN", location);
    QObject *menu = object("vendorMenu");
    QVERIFY(menu);
    QTRY_COMPARE(PonCustomerTest::shownVendors(menu), vendors);
    change("/SENS_WLEN_NUMB", 3);
    PonCustomerTest::checkLocationTexts(m_main->view()->rootObject(), locationTexts);
}

// Two wavelengths: two rows; the threshold view's third column goes.
void tst_PonCustomerContainers::views_twoWavelengths()
{
    showWindow();
    change("/SENS_WLEN_NUMB", 2);
    QTRY_VERIFY(!object("wavelengthRow3")->property("visible").toBool());
    QVERIFY(object("wavelengthRow2")->property("visible").toBool());
    QVERIFY(QMetaObject::invokeMethod(m_main->view()->rootObject(), "switchSubView", Q_ARG(QVariant, 3)));
    QTRY_VERIFY_WITH_TIMEOUT(object("thresholdOverWlen3"), 5000);
    QVERIFY(!object("thresholdOverWlen3")->property("visible").toBool());
    QVERIFY(object("thresholdOverWlen2")->property("visible").toBool());
    QVERIFY(!object("thresholdOverWlen2")->property("disabled").toBool());
    change("/SENS_WLEN_NUMB", 3);
}

void tst_PonCustomerContainers::views_noWarnings()
{
    const QStringList warnings = PonCustomerTest::warnings(*m_capture);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

QTEST_MAIN(tst_PonCustomerContainers)
#include "tst_poncustomercontainers.moc"
