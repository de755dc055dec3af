#include "devdatamgrpon.h"
#include "hwdriverinterfacepon.h"
#include "kerneldrvsimcontrol.h"
#include "messagecapture.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "tempinstrumentroot.h"

#include <QFile>
#include <QProcess>
#include <QTest>

// The PON head as the programs reach it: the device-data table read from files written by an
// independent writer (sim/ponhead.py, from the layout table), and the driver class against the
// simulated pon_drv node of kerneldrvsim.
class tst_PonHead : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void deviceData_readsEveryLayoutField_data();
    void deviceData_readsEveryLayoutField();
    void deviceData_fileResizedTo624();
    void updateSettings_data();
    void updateSettings();
    void settings_refusedWithoutHolder();
    void holder_sharedBetweenOpeners();
    void readings_raisedAndFailed();
    void setDeviceData_record_data();
    void setDeviceData_record();

private:
    bool writeDeviceData(const QStringList &sets);
    QString lastRequest() const;

    TempInstrumentRoot *root = nullptr;
    KernelDriverSimulatorProcess *sim = nullptr;
};

void tst_PonHead::init()
{
    root = new TempInstrumentRoot;
    sim = new KernelDriverSimulatorProcess;
    QVERIFY(sim->start());
}

void tst_PonHead::cleanup()
{
    SetupComponentManager::releaseInstance();
    delete sim;
    delete root;
}

bool tst_PonHead::writeDeviceData(const QStringList &sets)
{
    QStringList args{QStringLiteral(PONHEAD_SCRIPT), "--root", root->root(), "--apps", "poncust", "--no-factory-sets"};
    for (const QString &s : sets)
        args << "--set" << s;
    return QProcess::execute("/usr/bin/python3", args) == 0;
}

QString tst_PonHead::lastRequest() const
{
    const QStringList log = KernelDriverSimulator::control("pon_drv log").split('\n', Qt::SkipEmptyParts);
    if (log.isEmpty())
        return QString();
    return log.last().section(' ', 1); // without the program name
}

void tst_PonHead::deviceData_readsEveryLayoutField_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QVariant>("expected");
    //                               key             written (python)   read back
    QTest::newRow("acfW1")        << "acfW1"        << "0.5"            << QVariant(0.5);
    QTest::newRow("acfW3")        << "acfW3"        << "-1.25"          << QVariant(-1.25);
    QTest::newRow("adcMaxW1")     << "adcMaxW1"     << "60001"          << QVariant(60001);
    QTest::newRow("adcMinW3")     << "adcMinW3"     << "99"             << QVariant(99);
    QTest::newRow("gr1W1")        << "gr1W1"        << "-10.5"          << QVariant(-10.5);
    QTest::newRow("gr4W3")        << "gr4W3"        << "7.75"           << QVariant(7.75);
    QTest::newRow("or1W1")        << "or1W1"        << "50000"          << QVariant(50000);
    QTest::newRow("or4W1 all set") << "or4W1"       << "-1"             << QVariant(-1);
    QTest::newRow("or4W3")        << "or4W3"        << "12"             << QVariant(12);
    QTest::newRow("powValMaxW1")  << "powValMaxW1"  << "9.5"            << QVariant(9.5);
    QTest::newRow("powValMinW3")  << "powValMinW3"  << "-55.5"          << QVariant(-55.5);
    QTest::newRow("wlNumb")       << "wlNumb"       << "2"              << QVariant(2);
    QTest::newRow("vW1")          << "vW1"          << "1310"           << QVariant(1310);
    QTest::newRow("vW2 all set")  << "vW2"          << "65535"          << QVariant(65535);
    QTest::newRow("vW3")          << "vW3"          << "1550"           << QVariant(1550);
    QTest::newRow("spltIntCompW2") << "spltIntCompW2" << "3.4"          << QVariant(3.4);
    QTest::newRow("measUpdTime")  << "measUpdTime"  << "300"            << QVariant(300);
}

void tst_PonHead::deviceData_readsEveryLayoutField()
{
    QFETCH(QString, key);
    QFETCH(QString, written);
    QFETCH(QVariant, expected);
    QVERIFY(writeDeviceData({key + "=" + written}));
    DevDataMgrPon data("/norv/calibfs/ConfigFile_poncust.dat");
    QCOMPARE(DevDataMgrPon::keyCount(), 47);
    const QVariant value = data.getValue(key.toLatin1().constData());
    if (expected.type() == QVariant::Double)
        QCOMPARE(value.toDouble(), expected.toDouble());
    else
        QCOMPARE(value.toLongLong(), expected.toLongLong());
    QCOMPARE(QFileInfo(root->path("/norv/calibfs/ConfigFile_poncust.dat")).size(), qint64(624));
}

void tst_PonHead::deviceData_fileResizedTo624()
{
    // An older, shorter file grows with zeros; a new head's file is made and grown.
    QVERIFY(writeDeviceData({}));
    const QString path = root->path("/norv/calibfs/ConfigFile_poncust.dat");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(600));
    file.close();
    {
        MessageCapture capture;
        DevDataMgrPon data("/norv/calibfs/ConfigFile_poncust.dat");
        QVERIFY(capture.contains("PON: Resize file \"/norv/calibfs/ConfigFile_poncust.dat\" from 600 bytes to 624 bytes"));
        QCOMPARE(QFileInfo(path).size(), qint64(624));
        QCOMPARE(data.getValue("vW1").toInt(), 1310);       // before byte 600: kept
        QCOMPARE(data.getValue("measUpdTime").toInt(), 0);  // beyond: zero
    }
    DevDataMgrPon fresh("/norv/calibfs/ConfigFile_pon.dat");
    QCOMPARE(QFileInfo(root->path("/norv/calibfs/ConfigFile_pon.dat")).size(), qint64(624));
    QCOMPARE(fresh.getValue("wlNumb").toInt(), 0);
}

void tst_PonHead::updateSettings_data()
{
    QTest::addColumn<QString>("update");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("request");  // what reaches the driver, "" for nothing
    QTest::addColumn<QString>("message");  // a log line that must appear, "" for none
    QTest::newRow("auto 1")          << "1@/RANG_AUTO" << true << "SET_RANGE_AUTO 1" << "";
    QTest::newRow("auto 0")          << "0@/RANG_AUTO" << true << "SET_RANGE_AUTO 0" << "";
    QTest::newRow("auto true")       << "true@/RANG_AUTO" << true << "SET_RANGE_AUTO 1" << "";
    QTest::newRow("range wl3")       << "2@/RANG_VAL_WLEN3" << true << "SET_RANGE 3 2" << "";
    QTest::newRow("range wl1")       << "4@/RANG_VAL_WLEN1" << true << "SET_RANGE 1 4" << "";
    QTest::newRow("range letters")   << "abc@/RANG_VAL_WLEN2" << false << ""
                                     << "HWDriverInterfacePon::setRangeWlen2() unable to convert \"abc\"";
    QTest::newRow("mux")             << "5@/MUX_PATH_SEL" << true << "SET_MUX_PATH 5" << "";
    QTest::newRow("mux letters")     << "x@/MUX_PATH_SEL" << false << ""
                                     << "HWDriverInterfacePon::setMuxPath() unable to convert \"x\"";
    QTest::newRow("no hardware")     << "1310@/SENS_WLEN1" << true << "" << "";
    QTest::newRow("no separator")    << "1310" << true << "" << "";
    QTest::newRow("empty")           << "" << true << "" << "";
}

void tst_PonHead::updateSettings()
{
    QFETCH(QString, update);
    QFETCH(bool, accepted);
    QFETCH(QString, request);
    QFETCH(QString, message);
    HWDriverInterfacePon driver("HWDriverInterface.poncust");
    QVERIFY(driver.fd() >= 0);
    driver.setActiveApp("poncust");
    QCOMPARE(KernelDriverSimulator::control("pon_drv clear"), QString("OK"));
    MessageCapture capture;
    QCOMPARE(driver.updateSettings(update), accepted);
    QCOMPARE(lastRequest(), request);
    if (!message.isEmpty())
        QVERIFY2(capture.contains(message), qPrintable(capture.messages().join('\n')));
}

void tst_PonHead::settings_refusedWithoutHolder()
{
    HWDriverInterfacePon driver("HWDriverInterface.poncust");
    MessageCapture capture;
    QVERIFY(!driver.updateSettings("1@/RANG_AUTO"));
    QVERIFY(capture.contains("HWDriverInterfacePon unable to access hardware"));
    driver.setActiveApp("poncust");
    QVERIFY(driver.updateSettings("3@/RANG_VAL_WLEN1"));
    driver.setActiveApp(QString());
    QCOMPARE(KernelDriverSimulator::control("pon_drv clear"), QString("OK"));
    QVERIFY(!driver.updateSettings("2@/RANG_VAL_WLEN1"));
    QVERIFY(!driver.updateSettings("2@/MUX_PATH_SEL"));
    QCOMPARE(lastRequest(), QString());
}

void tst_PonHead::holder_sharedBetweenOpeners()
{
    HWDriverInterfacePon a("HWDriverInterface.poncust");
    HWDriverInterfacePon b("HWDriverInterface.pon");
    QCOMPARE(b.getActiveApp(), QString());
    a.setActiveApp("poncust");
    QVERIFY(a.isHwAccessAllowed());
    QCOMPARE(b.getActiveApp(), QString("poncust"));
    QVERIFY(KernelDriverSimulator::control("pon_drv state").startsWith("holder=poncust "));
    QCOMPARE(KernelDriverSimulator::control("pon_drv holder"), QString("706f6e63757374") + QString(50, '0'));
    // At most 31 characters: the field keeps its terminating zero.
    b.setActiveApp(QString(40, 'x'));
    QCOMPARE(a.getActiveApp(), QString(31, 'x'));
    b.setActiveApp(QString());
    QVERIFY(!b.isHwAccessAllowed());
    QCOMPARE(a.getActiveApp(), QString());
    // A failed read leaves the field cleared: nobody holds the head.
    a.setActiveApp("poncust");
    QCOMPARE(KernelDriverSimulator::control("pon_drv fail 13 1"), QString("OK"));
    QCOMPARE(b.getActiveApp(), QString());
    QCOMPARE(b.getActiveApp(), QString("poncust"));
}

void tst_PonHead::readings_raisedAndFailed()
{
    HWDriverInterfacePon driver("HWDriverInterface.poncust");
    QCOMPARE(KernelDriverSimulator::control("pon_drv set reading 1 2 -3"), QString("OK"));
    QCOMPARE(driver.getRawResult("adcValWlen1"), (QList<QVariant>{2, 1}));
    QCOMPARE(KernelDriverSimulator::control("pon_drv set reading 2 3 0"), QString("OK"));
    QCOMPARE(driver.getAdcValWlen2(), (QList<QVariant>{3, 1}));
    QVector<int> all(6, 99);
    driver.getAdcValues(all);
    QCOMPARE(all.mid(0, 4), (QVector<int>{2, -3, 3, 0})); // as read, not raised
    // The optics model of wavelength 3 (ranges -10, -42.5, -75 dB): -20 dBm would clip range 3,
    // so range 2 gives 10^2.25 = 178. Far below the measuring range the most sensitive range
    // reads on below the calibrated minimum of the ADC (100) and is not held there.
    QCOMPARE(KernelDriverSimulator::control("pon_drv set power 3 -20"), QString("OK"));
    QCOMPARE(driver.getAdcValWlen3(), (QList<QVariant>{2, 178}));
    QCOMPARE(KernelDriverSimulator::control("pon_drv set power 3 -70"), QString("OK"));
    QCOMPARE(driver.getAdcValWlen3(), (QList<QVariant>{3, 3}));
    QCOMPARE(KernelDriverSimulator::control("pon_drv fail 3 1"), QString("OK"));
    QCOMPARE(driver.getAdcValWlen3(), (QList<QVariant>{0, 1}));
    QCOMPARE(driver.getRawResult("adcValWlen4"), QList<QVariant>());
}

void tst_PonHead::setDeviceData_record_data()
{
    QTest::addColumn<QStringList>("sets");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("three wavelengths")
        << QStringList{}
        << "1:100,60000,50000,40000,30000,20000,4,1\n2:100,60000,50000,40000,30000,0,3,1\n"
           "3:100,60000,50000,40000,30000,0,3,1"
        << QStringList{};
    QTest::newRow("two wavelengths: wl3 limits only")
        << QStringList{"wlNumb=2", "or1W3=0", "adcMaxW3=50000"}
        << "1:100,60000,50000,40000,30000,20000,4,1\n2:100,60000,50000,40000,30000,0,3,1\n"
           "3:100,50000,0,0,0,0,0,0"
        << QStringList{};
    QTest::newRow("or4 of wl1 zero, or4 of wl2 positive")
        << QStringList{"or4W1=0", "or4W2=5"}
        << "1:100,60000,50000,40000,30000,0,4,1\n2:100,60000,50000,40000,30000,5,3,1\n"
           "3:100,60000,50000,40000,30000,0,3,1"
        << QStringList{"Please check DEV_DATA_ORx_WLEN1 entries!", "Please check DEV_DATA_ORx_WLEN2 entries!"};
    QTest::newRow("wl3 threshold missing")
        << QStringList{"or2W3=0"}
        << "1:100,60000,50000,40000,30000,20000,4,1\n2:100,60000,50000,40000,30000,0,3,1\n"
           "3:100,60000,50000,0,30000,0,3,1"
        << QStringList{"Please check DEV_DATA_ORx_WLEN3 entries!"};
}

void tst_PonHead::setDeviceData_record()
{
    QFETCH(QStringList, sets);
    QFETCH(QString, record);
    QFETCH(QStringList, warnings);
    QVERIFY(writeDeviceData(sets));
    DevDataMgrPon data("/norv/calibfs/ConfigFile_poncust.dat");
    SetupComponentManager::getInstance()->setDeviceDataInterface(&data);
    static const char *const keys[] = {"wlNumb", "or1W1", "or2W1", "or3W1", "or4W1", "or1W2", "or2W2", "or3W2",
                                       "or4W2", "or1W3", "or2W3", "or3W3", "or4W3", "adcMinW1", "adcMinW2",
                                       "adcMinW3", "adcMaxW1", "adcMaxW2", "adcMaxW3"};
    QList<SetupDevData *> mirrors;
    for (const char *key : keys) {
        QString k = QString::fromLatin1(key);
        QString path = k == "wlNumb" ? QString("/DEV_DATA_SENS_WLEN_NUMB")
                       : k.startsWith("or") ? QString("/DEV_DATA_OR%1_WLEN%2").arg(k.mid(2, 1), k.right(1))
                       : QString("/DEV_DATA_ADC_%1_WLEN%2").arg(k.mid(3, 3).toUpper(), k.right(1));
        mirrors << new SetupDevData(path, key);
    }
    HWDriverInterfacePon driver("HWDriverInterface.poncust");
    MessageCapture capture;
    driver.setDeviceData();
    QCOMPARE(KernelDriverSimulator::control("pon_drv devdata"), record);
    QCOMPARE(capture.matching("Please check"), warnings);
    qDeleteAll(mirrors);
}

QTEST_GUILESS_MAIN(tst_PonHead)
#include "tst_ponhead.moc"
