#include "commandstubs.h"
#include "fpgapeer.h"
#include "hwdriverinterfaceponemu.h"
#include "tempinstrumentroot.h"

#include <QTest>

// The PON emulator's driver on the FPGA register link: how a PLOAM message text becomes the
// four buffer registers, the OLT switches and the identification text.
class tst_HWDriverInterfacePonEmu : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        root = new TempInstrumentRoot;
        stubs = new CommandStubs;
        stubs->add("stty");
        fpga = new FpgaPeer;
        QVERIFY(fpga->start());
        QVERIFY(fpga->linkAs("/dev/ttymxc1"));
        for (quint32 r : {320u, 324u, 328u, 332u})
            fpga->setRegister(r, 0xAAAAAAAA);
        driver = new HWDriverInterfacePonEmu("HWDriverInterface.ponemu");
        QVERIFY(driver->openFpgaLink());
    }
    void cleanup()
    {
        delete driver;
        delete fpga;
        delete stubs;
        delete root;
    }

    void ploamMessage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVector<quint32>>("words");
        const quint32 untouched = 0xAAAAAAAA;
        QTest::newRow("template 3") << "255,3,123,78,79,82,86,18,52,86,120,0" << true
                                    << QVector<quint32>{0xFF037B4E, 0x4F525612, 0x34567800, 0};
        QTest::newRow("three bytes") << "1,2,3" << true << QVector<quint32>{0x01020300, 0, 0, 0};
        QTest::newRow("low 8 bits of a negative") << "-1" << true << QVector<quint32>{0xFF000000, 0, 0, 0};
        QTest::newRow("seventeen") << "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17" << false
                                   << QVector<quint32>(4, untouched);
        // a bad byte anywhere leaves the whole buffer as it was
        QTest::newRow("300 third") << "1,2,300" << false << QVector<quint32>(4, untouched);
        QTest::newRow("300 sixth") << "1,2,3,4,5,300" << false << QVector<quint32>(4, untouched);
        QTest::newRow("no number") << "1,x" << false << QVector<quint32>(4, untouched);
    }
    void ploamMessage()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QVector<quint32>, words);
        QCOMPARE(driver->updateSettings(text + "@/SOUR_GPON_GTC_PCBD_PLOAM_DATA_MSG"), accepted);
        for (int w = 0; w < 4; ++w)
            QCOMPARE(fpga->registerValue(quint32(320 + 4 * w)), words.at(w));
    }

    void switchesAndCount()
    {
        QVERIFY(driver->updateSettings("1@/SOUR_OLT_TX_ENAB"));
        QCOMPARE(fpga->registerValue(344), 0u);
        QVERIFY(driver->updateSettings("0@/SOUR_OLT_TX_ENAB"));
        QCOMPARE(fpga->registerValue(344), 1u);
        QVERIFY(driver->updateSettings("1@/SOUR_OLT_ENAB"));
        QCOMPARE(fpga->registerValue(280), 1u);
        QVERIFY(driver->updateSettings("17@/SOUR_GPON_GTC_PCBD_PLOAM_CNT"));
        QCOMPARE(fpga->registerValue(340), 17u);
        QVERIFY(!driver->updateSettings("x@/SOUR_GPON_GTC_PCBD_PLOAM_CNT"));
        QCOMPARE(fpga->registerValue(340), 17u);
        QVERIFY(driver->updateSettings("1@/SOUR_GPON_GTC_PCBD_PLOAM_SEL")); // no driver entry
    }

    void identification()
    {
        fpga->setRegister(64, 0x0102);
        fpga->setRegister(0, 0x20140315);
        QCOMPARE(driver->getFpgaIdentification(), QString("V1.2  2014/3/15"));
    }

    void imageNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("image") << "fpga_ponemu.rbf" << true;
        QTest::newRow("parent") << ".." << false;
        QTest::newRow("path") << "../x.rbf" << false;
        QTest::newRow("absolute") << "/tmp/x.rbf" << false;
        QTest::newRow("option") << "-h" << false;
        QTest::newRow("line break") << "a\nb.rbf" << false;
        QTest::newRow("empty") << "" << false;
    }
    void imageNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(HWDriverInterfacePonEmu::isPlainImageName(name), plain);
    }

private:
    TempInstrumentRoot *root = nullptr;
    CommandStubs *stubs = nullptr;
    FpgaPeer *fpga = nullptr;
    HWDriverInterfacePonEmu *driver = nullptr;
};

QTEST_GUILESS_MAIN(tst_HWDriverInterfacePonEmu)
#include "tst_hwdriverinterfaceponemu.moc"
