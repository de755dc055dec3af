#include "devdatamgr.h"

#include "instrroot.h"
#include "messagecapture.h"
#include "tempinstrumentroot.h"

#include <QTest>

#include <limits>

class tst_DevDataMgr : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void constructor_createsBaseArea();
    void setValue_roundTrips_data();
    void setValue_roundTrips();
    void setValue_16bitRange_data();
    void setValue_16bitRange();
    void setValue_refusesWhatTheFieldCannotHold_data();
    void setValue_refusesWhatTheFieldCannotHold();
    void identity_comesFromSystemFile();
    void identity_withoutSystemFile_isEmpty();
    void cfgFileMap_andVersionNumber();
    void wrongMagic_isReportedOnceAndFileStillUsed();
    void textField_endsAtNul();
    void table_firstRegistrationWins();
    void setValue_refusesUnconvertible();
    void strings_padAndRefuseOverlong();
    void unknownAndByteTypes_logAndFail();

private:
    QString fileName() const { return InstrumentRoot::path("/norv/calibfs/ConfigFile_test.dat"); }
    TempInstrumentRoot *root = nullptr;
};

void tst_DevDataMgr::init()
{
    root = new TempInstrumentRoot;
    QVERIFY(root->mkpath("/norv/calibfs"));
}

void tst_DevDataMgr::cleanup()
{
    delete root;
    root = nullptr;
}

void tst_DevDataMgr::constructor_createsBaseArea()
{
    DevDataMgr mgr(fileName());
    const QByteArray content = root->readFile("/norv/calibfs/ConfigFile_test.dat");
    QCOMPARE(content.size(), 348);
    QCOMPARE(content.left(8), QByteArray("NORV_WYX"));
    QCOMPARE(content.mid(8), QByteArray(340, '\0'));
    QCOMPARE(mgr.getValue("FamilyName"), QVariant(QString("")));
    QCOMPARE(mgr.getValue("CalStat"), QVariant(0));
}

void tst_DevDataMgr::setValue_roundTrips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("INT16 negative") << "i16" << int(DevDataMgr::INT16) << QVariant(-2) << QVariant(-2);
    QTest::newRow("UINT32") << "u32" << int(DevDataMgr::UINT32) << QVariant(4000000000u)
                            << QVariant(4000000000u);
    QTest::newRow("INT32 from text") << "i32" << int(DevDataMgr::INT32) << QVariant("-7")
                                     << QVariant(-7);
    QTest::newRow("UINT64") << "u64" << int(DevDataMgr::UINT64)
                            << QVariant(qulonglong(1) << 40) << QVariant(qulonglong(1) << 40);
    QTest::newRow("INT64") << "i64" << int(DevDataMgr::INT64) << QVariant(qlonglong(-5))
                           << QVariant(qlonglong(-5));
    QTest::newRow("DOUBLE") << "d" << int(DevDataMgr::DOUBLE) << QVariant(-12.25)
                            << QVariant(-12.25);
}

void tst_DevDataMgr::setValue_roundTrips()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    DevDataMgr mgr(fileName());
    QVERIFY(mgr.addToParamTable(name, 348, 8, DevDataMgr::devDataType(type)));
    const QByteArray key = name.toLatin1();
    QVERIFY(mgr.setValue(key.constData(), value));
    const QVariant read = mgr.getValue(key.constData());
    QCOMPARE(read.userType(), expected.userType());
    QCOMPARE(read, expected);
}

void tst_DevDataMgr::setValue_16bitRange_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("bytes");
    //                                   type                      value           accepted  file bytes
    QTest::newRow("u16 max") << int(DevDataMgr::UINT16) << QVariant(65535) << true << QByteArray("\xff\xff", 2);
    QTest::newRow("u16 max+1") << int(DevDataMgr::UINT16) << QVariant(65536) << false << QByteArray();
    QTest::newRow("u16 70000") << int(DevDataMgr::UINT16) << QVariant(70000) << false << QByteArray();
    QTest::newRow("u16 -1") << int(DevDataMgr::UINT16) << QVariant(-1) << false << QByteArray();
    QTest::newRow("u16 text 4464") << int(DevDataMgr::UINT16) << QVariant("4464") << true << QByteArray("\x11\x70", 2);
    QTest::newRow("i16 min") << int(DevDataMgr::INT16) << QVariant(-32768) << true << QByteArray("\x80\x00", 2);
    QTest::newRow("i16 min-1") << int(DevDataMgr::INT16) << QVariant(-32769) << false << QByteArray();
    QTest::newRow("i16 max") << int(DevDataMgr::INT16) << QVariant(32767) << true << QByteArray("\x7f\xff", 2);
    QTest::newRow("i16 max+1") << int(DevDataMgr::INT16) << QVariant(32768) << false << QByteArray();
}

// A value that does not fit the 16-bit field is refused and the field keeps its old value.
void tst_DevDataMgr::setValue_16bitRange()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, bytes);
    DevDataMgr mgr(fileName());
    QVERIFY(mgr.addToParamTable("p16", 348, 2, DevDataMgr::devDataType(type)));
    QVERIFY(mgr.writeConfigUInt16(0x0102, 348));
    QCOMPARE(mgr.setValue("p16", value), accepted);
    const QByteArray content = root->readFile("/norv/calibfs/ConfigFile_test.dat");
    QCOMPARE(content.mid(348, 2), accepted ? bytes : QByteArray("\x01\x02", 2));
}

void tst_DevDataMgr::setValue_refusesWhatTheFieldCannotHold_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto row = [](const char *name, DevDataMgr::devDataType type, const QVariant &value, bool accepted) {
        QTest::newRow(name) << int(type) << value << accepted;
    };
    row("double nan", DevDataMgr::DOUBLE, nan, false);
    row("double +inf", DevDataMgr::DOUBLE, inf, false);
    row("double -inf", DevDataMgr::DOUBLE, -inf, false);
    row("double text nan", DevDataMgr::DOUBLE, "nan", false);
    row("double text inf", DevDataMgr::DOUBLE, "-inf", false);
    row("double 1e308", DevDataMgr::DOUBLE, 1e308, true);
    row("double -1e308", DevDataMgr::DOUBLE, -1e308, true);
    row("u16 nan", DevDataMgr::UINT16, nan, false);
    row("u16 1e308", DevDataMgr::UINT16, 1e308, false);
    row("u16 65535.0", DevDataMgr::UINT16, 65535.0, true);
    row("i16 -inf", DevDataMgr::INT16, -inf, false);
    row("u32 nan", DevDataMgr::UINT32, nan, false);
    row("u32 1e308", DevDataMgr::UINT32, 1e308, false);
    row("u32 -1e308", DevDataMgr::UINT32, -1e308, false);
    row("u32 -1", DevDataMgr::UINT32, -1, false);
    row("u32 2^32", DevDataMgr::UINT32, qlonglong(1) << 32, false);
    row("u32 max", DevDataMgr::UINT32, 4294967295u, true);
    row("u32 4e9 as double", DevDataMgr::UINT32, 4e9, true);
    row("i32 1e308", DevDataMgr::INT32, 1e308, false);
    row("i32 inf", DevDataMgr::INT32, inf, false);
    row("i32 2^31", DevDataMgr::INT32, qlonglong(1) << 31, false);
    row("i32 2^31 unsigned", DevDataMgr::INT32, 2147483648u, false);
    row("i32 min", DevDataMgr::INT32, qlonglong(-2147483648LL), true);
    row("i32 -2.5e9", DevDataMgr::INT32, -2.5e9, false);
    row("u64 nan", DevDataMgr::UINT64, nan, false);
    row("u64 1e308", DevDataMgr::UINT64, 1e308, false);
    row("u64 -1", DevDataMgr::UINT64, qlonglong(-1), false);
    row("u64 text -1", DevDataMgr::UINT64, "-1", false);
    row("u64 1e19", DevDataMgr::UINT64, 1e19, true);
    row("u64 text max", DevDataMgr::UINT64, "18446744073709551615", true);
    row("i64 1e308", DevDataMgr::INT64, 1e308, false);
    row("i64 -1e308", DevDataMgr::INT64, -1e308, false);
    row("i64 2^63 as double", DevDataMgr::INT64, 9223372036854775808.0, false);
    row("i64 max unsigned+1", DevDataMgr::INT64, qulonglong(1) << 63, false);
    row("i64 -1e18", DevDataMgr::INT64, -1e18, true);
}

// What does not fit the parameter's type is refused and the file keeps its bytes; what fits is
// read back as written.
void tst_DevDataMgr::setValue_refusesWhatTheFieldCannotHold()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    DevDataMgr mgr(fileName());
    QVERIFY(mgr.addToParamTable("p", 348, 8, DevDataMgr::devDataType(type)));
    QByteArray field("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    QVERIFY(mgr.writeToConfigFile(348, field));
    const QByteArray before = root->readFile("/norv/calibfs/ConfigFile_test.dat");
    QCOMPARE(mgr.setValue("p", value), accepted);
    if (!accepted) {
        QCOMPARE(root->readFile("/norv/calibfs/ConfigFile_test.dat"), before);
        return;
    }
    const QVariant read = mgr.getValue("p");
    if (value.userType() == QMetaType::Double)
        QCOMPARE(read.toDouble(), value.toDouble());
    else if (type == DevDataMgr::UINT64)
        QCOMPARE(read.toULongLong(), value.toULongLong());
    else
        QCOMPARE(read.toLongLong(), value.toLongLong());
}

void tst_DevDataMgr::identity_comesFromSystemFile()
{
    {
        DevDataMgr system(DevDataMgr::getSystemConfigFileName());
        QVERIFY(system.setValue("FamilyName", "FOT-930"));
        QVERIFY(system.setValue("FamilyNumber", "4820/12"));
        QVERIFY(system.setValue("SerialNumb", "12345678"));
        QVERIFY(system.setValue("CalDate", "2026-01-02"));
        QVERIFY(system.setValue("HwVariant", "4820-7003 rev B"));
    }
    DevDataMgr app(fileName());
    QVERIFY(app.setValue("FamilyName", "other"));
    QCOMPARE(app.getSerialNumber(), QStringLiteral("12345678"));
    QCOMPARE(app.getCalibrationDate(), QStringLiteral("2026-01-02"));
    QCOMPARE(app.getHardwareVersion(), QStringLiteral("4820-7003 rev B"));

    MessageCapture capture;
    QCOMPARE(app.getIdnString(','), QStringLiteral("FOT-930,4820/12,12345678,"));
    QVERIFY(capture.contains("Unable to open file /var/tmp/version.txt"));
    QVERIFY(root->writeFile("/var/tmp/version.txt", "1.2.3\n"));
    QCOMPARE(app.getIdnString(';'), QStringLiteral("FOT-930;4820/12;12345678;1.2.3\n"));
}

void tst_DevDataMgr::identity_withoutSystemFile_isEmpty()
{
    DevDataMgr app(fileName());
    QCOMPARE(app.getIdnString(','), QString());
    QCOMPARE(app.getSerialNumber(), QString());
}

void tst_DevDataMgr::cfgFileMap_andVersionNumber()
{
    DevDataMgr mgr(fileName());
    QCOMPARE(mgr.getCfgFileMap(),
             QStringLiteral("VersionNumber:8,FamilyName:12,FamilyNumber:24,SerialNumb:36,ManufactDate:44,"
                            "CalDate:58,CalStat:72,HwVariant:74,vfl:106,instRev:108"));
    QVERIFY(mgr.addToParamTable("gr1", 348, 8, DevDataMgr::DOUBLE));
    QVERIFY(mgr.getCfgFileMap().endsWith(",instRev:108,gr1:348"));
    QVERIFY(mgr.setValue("FamilyName", "NAME"));
    for (quint32 v : {0u, 1u, 0x80000000u, 0xFFFFFFFFu}) {
        QVERIFY(mgr.setConfigVersionNumber(v));
        QCOMPARE(mgr.getConfigVersionNumber(), v);
    }
    QCOMPARE(mgr.getValue("FamilyName"), QVariant(QStringLiteral("NAME")));
    QCOMPARE(DevDataMgr::getSystemConfigFileName(), QStringLiteral("/norv/calibfs/ConfigFile_system.dat"));
}

void tst_DevDataMgr::setValue_refusesUnconvertible()
{
    DevDataMgr mgr(fileName());
    QVERIFY(mgr.setValue("CalStat", 3));
    QVERIFY(!mgr.setValue("CalStat", "three"));
    QCOMPARE(mgr.getValue("CalStat"), QVariant(3));
}

void tst_DevDataMgr::strings_padAndRefuseOverlong()
{
    DevDataMgr mgr(fileName());
    QVERIFY(mgr.setValue("SerialNumb", "12345678"));  // exactly the field size
    QCOMPARE(mgr.getValue("SerialNumb"), QVariant(QString("12345678")));
    QVERIFY(mgr.setValue("SerialNumb", "AB"));
    QCOMPARE(root->readFile("/norv/calibfs/ConfigFile_test.dat").mid(36, 8),
             QByteArray("AB\x03\x03\x03\x03\x03\x03"));
    QCOMPARE(mgr.getValue("SerialNumb"), QVariant(QString("AB")));
    QVERIFY(!mgr.setValue("SerialNumb", "123456789"));
    QCOMPARE(mgr.getValue("SerialNumb"), QVariant(QString("AB")));
}

void tst_DevDataMgr::unknownAndByteTypes_logAndFail()
{
    DevDataMgr mgr(fileName());
    mgr.addToParamTable("b", 348, 1, DevDataMgr::UINT8);
    mgr.addToParamTable("sb", 349, 1, DevDataMgr::INT8);
    MessageCapture capture;
    QVERIFY(!mgr.getValue("nope").isValid());
    QVERIFY(!mgr.setValue("nope", 1));
    QVERIFY(!mgr.getValue("b").isValid());
    QVERIFY(!mgr.setValue("b", 1));
    QVERIFY(!mgr.getValue("sb").isValid());
    QVERIFY(!mgr.setValue("sb", 1));
    QCOMPARE(capture.messages(), QStringList()
             << "Unknown Type in DevDataMgr::getValue()"
             << "Unknown Type in DevDataMgr::setValue()"
             << "DevDataMgr::getValue() for UINT8 not yet implemented"
             << "DevDataMgr::setValue() for UINT8 not yet implemented"
             << "DevDataMgr::getValue() for INT8 not yet implemented"
             << "DevDataMgr::setValue() for INT8 not yet implemented");
}

void tst_DevDataMgr::wrongMagic_isReportedOnceAndFileStillUsed()
{
    QVERIFY(root->writeFile("/norv/calibfs/ConfigFile_test.dat", QByteArray("BAD_MAGI") + QByteArray(340, '\0')));
    MessageCapture capture;
    DevDataMgr mgr(fileName());
    QCOMPARE(capture.matching("has no valid magic number!").size(), 1);
    QVERIFY(capture.messages().first().startsWith("Critical: " + fileName()));
    QVERIFY(mgr.setValue("FamilyName", "X"));
    QCOMPARE(mgr.getValue("FamilyName"), QVariant(QStringLiteral("X")));
    QCOMPARE(capture.matching("has no valid magic number!").size(), 1);
    QCOMPARE(root->readFile("/norv/calibfs/ConfigFile_test.dat").left(8), QByteArray("BAD_MAGI"));
}

void tst_DevDataMgr::textField_endsAtNul()
{
    DevDataMgr mgr(fileName());
    QByteArray field("AB\0C\x03\x03\x03\x03", 8);
    QVERIFY(mgr.writeToConfigFile(36, field));
    QCOMPARE(mgr.getValue("SerialNumb"), QVariant(QStringLiteral("AB")));
}

void tst_DevDataMgr::table_firstRegistrationWins()
{
    DevDataMgr mgr(fileName());
    MessageCapture capture;
    QVERIFY(mgr.addToParamTable("x", 400, 4, DevDataMgr::INT32));
    QVERIFY(!mgr.addToParamTable("x", 500, 8, DevDataMgr::DOUBLE));
    QVERIFY(capture.contains("Warning:  \"x\"  already exists in param map!"));
    QCOMPARE(mgr.getOffset("x"), qint64(400));
    QCOMPARE(mgr.getSize("x"), 4u);
    QCOMPARE(mgr.getType("x"), DevDataMgr::INT32);
    QCOMPARE(mgr.getOffset("none"), qint64(-1));
    QCOMPARE(mgr.getSize("none"), 0u);
    QCOMPARE(int(mgr.getType("none")), 10);
    const QByteArray before = root->readFile("/norv/calibfs/ConfigFile_test.dat");
    QCOMPARE(mgr.readConfigInt32(-1), 0);
    QVERIFY(!mgr.writeConfigInt32(7, -1));
    QCOMPARE(root->readFile("/norv/calibfs/ConfigFile_test.dat"), before);
}

QTEST_APPLESS_MAIN(tst_DevDataMgr)
#include "tst_devdatamgr.moc"
