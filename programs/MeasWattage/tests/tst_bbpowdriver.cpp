#include "hwdriverinterfacebbpow.h"
#include "kerneldrvsimcontrol.h"
#include "tempinstrumentroot.h"

#include <QTest>

// HWDriverInterfaceBbPow against the simulated head: which setting texts reach the head as which
// request, the access rule of the holder name, and the readings as the process gets them.
class tst_BbpowDriver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void settings_data();
    void settings();
    void settings_refusedWithoutTheHead();
    void readings_adcRaisedToOneRangePassedOn();
    void holder_emptyNameClearsTheField();

private:
    static QString control(const QString &command) { return KernelDriverSimulator::control("bbpow_drv " + command); }
    TempInstrumentRoot root;
    KernelDriverSimulatorProcess sim;
    HWDriverInterfaceBbPow *driver = nullptr;
};

void tst_BbpowDriver::initTestCase()
{
    QVERIFY(sim.start());
    driver = new HWDriverInterfaceBbPow("HWDriverInterface.bbpow");
}

void tst_BbpowDriver::cleanupTestCase()
{
    delete driver;
    QCOMPARE(control("state").section(" close=", 1).section(' ', 0, 0), QString("1"));
}

void tst_BbpowDriver::init()
{
    driver->setActiveApp("bbpow");
    QCOMPARE(control("clear"), QString("OK"));
}

void tst_BbpowDriver::settings_data()
{
    QTest::addColumn<QString>("update");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("request"); // the log line's end; empty: nothing sent
    QTest::newRow("auto range off") << "0@/RANG_AUTO" << true << "SET_RANGE_AUTO 0";
    QTest::newRow("auto range on") << "1@/RANG_AUTO" << true << "SET_RANGE_AUTO 1";
    QTest::newRow("auto range 00 is on") << "00@/RANG_AUTO" << true << "SET_RANGE_AUTO 1";
    QTest::newRow("auto range empty is on") << "@/RANG_AUTO" << true << "SET_RANGE_AUTO 1";
    QTest::newRow("range 2") << "2@/RANG_VAL" << true << "SET_RANGE 2";
    QTest::newRow("range with blanks and sign") << " +3 @/RANG_VAL" << true << "SET_RANGE 3";
    QTest::newRow("range 2.5") << "2.5@/RANG_VAL" << false << "";
    QTest::newRow("range abc") << "abc@/RANG_VAL" << false << "";
    QTest::newRow("path 7") << "7@/MUX_PATH_SEL" << true << "SET_MUX_PATH 7";
    QTest::newRow("path with a line break") << "7\n@/MUX_PATH_SEL" << true << "SET_MUX_PATH 7";
    QTest::newRow("path text") << "x7@/MUX_PATH_SEL" << false << "";
    QTest::newRow("setting without handler") << "1310@/SENS_WLEN" << true << "";
    QTest::newRow("no separator") << "1310" << true << "";
}

void tst_BbpowDriver::settings()
{
    QFETCH(QString, update);
    QFETCH(bool, result);
    QFETCH(QString, request);
    QCOMPARE(driver->updateSettings(update), result);
    const QString log = control("log");
    if (request.isEmpty())
        QCOMPARE(log, QString());
    else
        QVERIFY2(log.endsWith(request) && !log.contains('\n'), qPrintable(log));
}

void tst_BbpowDriver::settings_refusedWithoutTheHead()
{
    driver->setActiveApp("");
    QCOMPARE(control("clear"), QString("OK"));
    for (const char *update : {"0@/RANG_AUTO", "2@/RANG_VAL", "1@/MUX_PATH_SEL"})
        QVERIFY(!driver->updateSettings(update));
    QCOMPARE(control("log"), QString());
}

void tst_BbpowDriver::readings_adcRaisedToOneRangePassedOn()
{
    QCOMPARE(control("set reading 0 0"), QString("OK"));
    QCOMPARE(driver->getRawResult("adcVal"), (QList<QVariant>{0, 1}));
    QVector<int> both(2);
    driver->readRangeAdcValues(both);
    QCOMPARE(both, (QVector<int>{0, 0}));
    QCOMPARE(control("set reading 3 -5"), QString("OK"));
    QCOMPARE(driver->getRawResult("adcVal"), (QList<QVariant>{3, 1}));
    QCOMPARE(control("set reading 2 4321"), QString("OK"));
    QCOMPARE(driver->getRawResult("adcVal"), (QList<QVariant>{2, 4321}));
    QCOMPARE(driver->getRawResult("other"), QList<QVariant>());
    QCOMPARE(control("clear reading"), QString("OK"));
    QCOMPARE(control("set tone -7"), QString("OK"));
    QCOMPARE(driver->getToneFrequency(), -7);
    QCOMPARE(control("set variant 0"), QString("OK"));
    QCOMPARE(driver->getHwVariantFlag(), quint8(0));
    QCOMPARE(control("set variant 1"), QString("OK"));
    // A request that fails reads as zero.
    QCOMPARE(control("fail 1 1"), QString("OK"));
    QCOMPARE(driver->getRawResult("adcVal"), (QList<QVariant>{0, 1}));
}

void tst_BbpowDriver::holder_emptyNameClearsTheField()
{
    driver->setActiveApp(QString(40, 'a'));
    QCOMPARE(driver->getActiveApp(), QString(31, 'a'));
    driver->setActiveApp("");
    QCOMPARE(control("holder"), QString(64, '0'));
    QCOMPARE(driver->getActiveApp(), QString());
    QVERIFY(!driver->isHwAccessAllowed());
}

QTEST_GUILESS_MAIN(tst_BbpowDriver)
#include "tst_bbpowdriver.moc"
