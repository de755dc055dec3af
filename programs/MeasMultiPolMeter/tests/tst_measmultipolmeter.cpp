#include "mpounit.h"
#include "servicename.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QTest>

#include <chrono>
#include <cmath>
#include <thread>

using MpoTest::waitFor;

namespace {
const QString meter = QStringLiteral("mfrpol");
const QString commandError = QStringLiteral("Parser Error: -100");
const QString marker = QStringLiteral("POLOVRD:");

// The frequency the polarity source modulates source fiber n at.
int planned(int sourceFiber)
{
    return 2100 + 50 * (sourceFiber - 1);
}

// What arrives on receive fiber i of the published MPO cable types: A straight (i from i),
// B reversed (i from 13 - i), C pairs flipped (1 and 2, 3 and 4, ... exchanged).
int typeA(int i) { return i; }
int typeB(int i) { return 13 - i; }
int typeC(int i) { return i % 2 == 1 ? i + 1 : i - 1; }

QList<int> mapOf(int (*type)(int))
{
    QList<int> map;
    for (int i = 1; i <= 12; ++i)
        map << type(i);
    return map;
}

// Per receive fiber the MCU's frequency; a negative value: no measurement (status 0).
QList<double> frequenciesOf(const QList<int> &map)
{
    QList<double> f;
    for (int source : map)
        f << (source > 0 ? planned(source) : -1.0);
    return f;
}

QList<int> ints(const QVariantList &values)
{
    QList<int> out;
    for (const QVariant &v : values)
        out << v.toInt();
    return out;
}
} // namespace

// The MPO polarity receiver MFRPOL on a simulated MPO instrument whose MCU answers the polarity
// test as the test scripts it: fiber map, diagnosis, polarity type and verdict, the override
// of the measured frequencies, lost answers, storage and the hand-over.
class tst_MeasMultiPolMeter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fiberMap_data();
    void fiberMap();
    void noFiberMeasured_makesTheResultsInvalid();
    void overrideFrequencies_data();
    void overrideFrequencies();
    void overrideText_data();
    void overrideText();
    void lostOrMalformedFiberData_endsTheTest_data();
    void lostOrMalformedFiberData_endsTheTest();
    void storedResult_isReadBack();
    void storageNames_data();
    void storageNames();
    void unwritableResult_isNotReportedStored();
    void store_keepsTheResultShownWhenAsked();
    void twoStoresAtOnce_bothStored();
    void mcuGoneAndBack_noStaleResultAndTheTestsGoOn();
    void handOver_releasesAfterTheSuspendAnswer();
    void crossedAdapterRevision_swapsFibers5And9();

private:
    // The MCU answers the fiber data with these frequencies (status 0 for a negative one).
    static QByteArray fiberData(const QList<double> &frequencies);
    void answerFrequencies(const QList<double> &frequencies);
    // The line after `key` in the stored file Proj1/<file>.
    QString storedLine(const QString &file, const QString &key) const;
    // Waits for a test evaluated after now.
    bool nextEvaluation();
    MpoUnit unit{"meter"};
};

QByteArray tst_MeasMultiPolMeter::fiberData(const QList<double> &frequencies)
{
    QByteArray answer = "P00A024";
    for (double f : frequencies) {
        const bool measured = f >= 0.0;
        answer += ',' + QByteArray::number(measured ? 1 : 0, 16) + ',' + QByteArray::number(measured ? 500 : 0, 16) + ',' +
                  QByteArray::number(measured ? qint64(std::lround(f)) : 0, 16);
    }
    return answer + '\n';
}

void tst_MeasMultiPolMeter::answerFrequencies(const QList<double> &frequencies)
{
    const QByteArray answer = fiberData(frequencies);
    unit.setScript([answer](const QByteArray &line, QByteArray &reply) {
        if (line != "P00V000")
            return false;
        reply = answer;
        return true;
    });
}

bool tst_MeasMultiPolMeter::nextEvaluation()
{
    // Two more evaluations than now: the second began after the new answer was set. (A test
    // whose answer comes too late on a loaded machine ends without one and is not counted.)
    const auto evaluations = [this] { return unit.fullLog(meter).count("Fiber Map ready after"); };
    const int before = evaluations();
    return waitFor([&] { return evaluations() >= before + 2; }, 30000);
}

void tst_MeasMultiPolMeter::initTestCase()
{
    QVERIFY(unit.start());
    QCOMPARE(unit.nodeControl("mtv410_drv set word 3"), QStringLiteral("OK"));
    QVERIFY(unit.startProgram("MeasMultiPolMeter", meter));
    QCOMPARE(unit.call(meter, "/MFRPOL_OBJECT", "getGeneralInfo").toString(),
             QStringLiteral("MeasMultiPolMeter / Version: 1.00"));
    answerFrequencies(frequenciesOf(mapOf(typeA)));
    unit.setOwner(meter);
    QVERIFY(waitFor([&] { return unit.value(meter, "/MEAS_ACT").toBool(); }));
    QCOMPARE(unit.node("holder").toLower(), meter);
    // the calibration block and the initialisation went to the MCU
    QVERIFY(waitFor([&] { return unit.mcuLines().contains("S01E001,1"); }));
    QCOMPARE(unit.mcuLines("P01O004,").size(), 1);
}

void tst_MeasMultiPolMeter::fiberMap_data()
{
    QTest::addColumn<QList<double>>("frequencies");
    QTest::addColumn<QList<int>>("map");
    QTest::addColumn<QList<int>>("info");
    QTest::addColumn<int>("polarity");

    const QList<int> identified = QList<int>() << 1 << 1 << 1 << 1 << 1 << 1 << 1 << 1 << 1 << 1 << 1 << 1;
    QTest::newRow("type A") << frequenciesOf(mapOf(typeA)) << mapOf(typeA) << identified << 1;
    QTest::newRow("type B") << frequenciesOf(mapOf(typeB)) << mapOf(typeB) << identified << 2;
    QTest::newRow("type C") << frequenciesOf(mapOf(typeC)) << mapOf(typeC) << identified << 3;

    QList<int> swapped = mapOf(typeA);
    swapped.swapItemsAt(10, 11);
    QTest::newRow("fibers 11 and 12 swapped") << frequenciesOf(swapped) << swapped << identified << 0;

    QList<int> missing = mapOf(typeB);
    missing[2] = 0;
    QList<int> missingInfo = identified;
    missingInfo[2] = 8;
    QTest::newRow("fiber 3 missing") << frequenciesOf(missing) << missing << missingInfo << 0;

    // light that carries no source fiber's frequency
    QList<double> foreign = frequenciesOf(mapOf(typeA));
    foreign[0] = 270;
    foreign[1] = 0;
    foreign[2] = 1000;
    foreign[3] = 2000;
    foreign[4] = 1221;
    foreign[5] = 2125;
    foreign[6] = 2093;
    foreign[7] = 2092;
    foreign[8] = 2657;
    foreign[9] = 2658;
    QList<int> foreignMap = QList<int>() << 0 << 0 << 0 << 0 << 0 << 0 << 1 << 0 << 12 << 0 << 11 << 12;
    QList<int> foreignInfo = QList<int>() << 3 << 2 << 4 << 5 << 6 << 7 << 1 << 7 << 1 << 7 << 1 << 1;
    QTest::newRow("foreign modulation and band edges") << foreign << foreignMap << foreignInfo << 0;
}

void tst_MeasMultiPolMeter::fiberMap()
{
    QFETCH(QList<double>, frequencies);
    QFETCH(QList<int>, map);
    QFETCH(QList<int>, info);
    QFETCH(int, polarity);
    answerFrequencies(frequencies);
    QVERIFY(nextEvaluation());
    QCOMPARE(ints(unit.call(meter, "/FIB_MAP", "getValues").toList()), map);
    QCOMPARE(ints(unit.call(meter, "/FIB_MAP_INFO", "getValues").toList()), info);
    QCOMPARE(unit.value(meter, "/FIB_POL").toInt(), polarity);
    QCOMPARE(unit.value(meter, "/TEST_RSLT").toInt(), polarity != 0 ? 0 : 1);
    QCOMPARE(unit.value(meter, "/STOR_AVLB").toBool(), true);
    // the MCU's own data, 36 numbers
    QCOMPARE(unit.value(meter, "/POL_DTCT_INFO").toString().split(',').size(), 36);
}

void tst_MeasMultiPolMeter::noFiberMeasured_makesTheResultsInvalid()
{
    answerFrequencies(QList<double>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
    QVERIFY(nextEvaluation());
    QCOMPARE(unit.value(meter, "/STOR_AVLB").toBool(), false);
    const QVariantList comp = unit.call(meter, "/FIB_POL", "getValueComp").toList();
    QVERIFY2(comp.size() >= 3, qPrintable(QString::number(comp.size())));
    QCOMPARE(comp.at(2).toInt(), 0);
}

void tst_MeasMultiPolMeter::overrideFrequencies_data()
{
    QTest::addColumn<double>("frequency"); // on receive fiber 1, the others straight
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("info");
    QTest::newRow("2092.9") << 2092.9 << 0 << 7;
    QTest::newRow("2093.0") << 2093.0 << 1 << 1;
    QTest::newRow("2107.0") << 2107.0 << 1 << 1;
    QTest::newRow("2125.0 between 1 and 2") << 2125.0 << 0 << 7;
    QTest::newRow("2657.0") << 2657.0 << 12 << 1;
    QTest::newRow("2657.1") << 2657.1 << 0 << 7;
    QTest::newRow("263.0") << 263.0 << 0 << 3;
    QTest::newRow("1220.7 - 7") << 1213.7 << 0 << 6;
    QTest::newRow("no measurement") << -1.0 << 0 << 8;
}

void tst_MeasMultiPolMeter::overrideFrequencies()
{
    QFETCH(double, frequency);
    QFETCH(int, source);
    QFETCH(int, info);
    answerFrequencies(frequenciesOf(mapOf(typeB)));
    QStringList parts{marker, QString::number(frequency, 'g', 10)};
    for (int i = 2; i <= 12; ++i)
        parts << QString::number(planned(i));
    QCOMPARE(unit.command(meter, ":POL:DTCT:RES:OVRD", {parts.join(',')}), QString());
    QVERIFY(nextEvaluation());
    const QList<int> map = ints(unit.call(meter, "/FIB_MAP", "getValues").toList());
    QCOMPARE(map.value(0), source);
    QCOMPARE(map.mid(1), mapOf(typeA).mid(1));
    QCOMPARE(ints(unit.call(meter, "/FIB_MAP_INFO", "getValues").toList()).value(0), info);
    QCOMPARE(unit.value(meter, "/FIB_POL").toInt(), source == 1 ? 1 : 0);
    QCOMPARE(unit.command(meter, ":POL:DTCT:RES:OVRD", {QString()}), QString());
}

void tst_MeasMultiPolMeter::overrideText_data()
{
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve << QString::number(planned(i));
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("query");
    // (a refused text leaves the twelve frequencies set before it)
    const QString before = twelve.join(',');
    QTest::newRow("twelve") << marker + "," + twelve.join(',') << QString() << before;
    QTest::newRow("fractions") << marker + ",2100,2150.5," + QStringList(QVector<QString>(10, "2200").toList()).join(',')
                               << QString() << "2100,2150.5," + QStringList(QVector<QString>(10, "2200").toList()).join(',');
    QTest::newRow("eleven") << marker + "," + twelve.mid(1).join(',') << commandError << before;
    QTest::newRow("thirteen") << marker + "," + twelve.join(',') + ",2100" << commandError << before;
    QTest::newRow("no marker") << twelve.join(',') + ",2100" << commandError << before;
    QTest::newRow("other marker") << "POLOVRD!," + twelve.join(',') << commandError << before;
    QTest::newRow("empty part") << marker + ",2100,," + twelve.mid(2).join(',') << commandError << before;
    QTest::newRow("not a number") << marker + ",abc," + twelve.mid(1).join(',') << commandError << before;
    QTest::newRow("NaN") << marker + ",nan," + twelve.mid(1).join(',') << commandError << before;
    QTest::newRow("infinite") << marker + ",inf," + twelve.mid(1).join(',') << commandError << before;
    QTest::newRow("line break") << marker + ",2100\n," + twelve.mid(1).join(',') << commandError << before;
    QTest::newRow("empty clears") << QString() << QString() << QString();
}

void tst_MeasMultiPolMeter::overrideText()
{
    QFETCH(QString, text);
    QFETCH(QString, reply);
    QFETCH(QString, query);
    // an override is set first: a refused text keeps it
    QStringList twelve{marker};
    for (int i = 1; i <= 12; ++i)
        twelve << QString::number(planned(i));
    QCOMPARE(unit.command(meter, ":POL:DTCT:RES:OVRD", {twelve.join(',')}), QString());
    QCOMPARE(unit.command(meter, ":POL:DTCT:RES:OVRD", {text}), reply);
    QCOMPARE(unit.command(meter, ":POL:DTCT:RES:OVRD?"), query);
    QCOMPARE(unit.command(meter, ":APP:FACT:DEF"), QString());
    QCOMPARE(unit.command(meter, ":POL:DTCT:RES:OVRD?"), QString());
}

void tst_MeasMultiPolMeter::lostOrMalformedFiberData_endsTheTest_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("lost") << QByteArray();
    QTest::newRow("35 values") << QByteArray("P00A023" + QByteArray(",1").repeated(35) + "\n");
    QTest::newRow("garbage") << QByteArray("P00A\n");
}

void tst_MeasMultiPolMeter::lostOrMalformedFiberData_endsTheTest()
{
    QFETCH(QByteArray, answer);
    unit.setScript([answer](const QByteArray &line, QByteArray &reply) {
        if (line != "P00V000")
            return false;
        reply = answer;
        return true;
    });
    unit.clearMcuLines();
    QVERIFY(waitFor([&] { return unit.mcuLines().contains("P00V000"); }, 5000));
    QCOMPARE(unit.value(meter, "/POL_TEST_STAT").toInt(), 1);
    // the test ends after its wait, without a result: none is shown or stored
    QVERIFY(waitFor([&] { return unit.value(meter, "/POL_TEST_STAT").toInt() == 0; }, 10000));
    QVERIFY(!unit.value(meter, "/STOR_AVLB").toBool());
    QCOMPARE(unit.call(meter, "/FIB_POL", "getValueComp").toList().value(2).toInt(), 0); // invalid
    QCOMPARE(unit.command(meter, ":STOR:WR", {"Proj1", "nothing"}), commandError);
    // and the next one runs; after the MCU's fault its map is offered for storing once it has
    // held over tests in a row
    answerFrequencies(frequenciesOf(mapOf(typeC)));
    QVERIFY(nextEvaluation());
    QCOMPARE(unit.value(meter, "/FIB_POL").toInt(), 3);
    QVERIFY(waitFor([&] { return unit.value(meter, "/STOR_AVLB").toBool(); }, 10000));
}

void tst_MeasMultiPolMeter::storedResult_isReadBack()
{
    answerFrequencies(frequenciesOf(mapOf(typeB)));
    QVERIFY(nextEvaluation());
    QCOMPARE(unit.command(meter, ":STOR:WR", {"Proj1", "trunk7"}), QString());
    const QString path = unit.root() + "/norv/datafs/external/storage/Proj1/trunk7.000001.mfrpol";
    QVERIFY(waitFor([&] { return QFile::exists(path); }));
    QVERIFY(waitFor([&] { return !unit.value(meter, "/STOR_WR_BUSY").toBool(); }));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    const int map = lines.indexOf("/FIB_MAP");
    QVERIFY(map > 0);
    QVERIFY2(lines.value(map + 1).startsWith("2,12,12,11,10,9,8,7,6,5,4,3,2,1,"), qPrintable(lines.value(map + 1)));
    const int polarity = lines.indexOf("/FIB_POL");
    QVERIFY2(lines.value(polarity + 1).startsWith("2,B,"), qPrintable(lines.value(polarity + 1)));
    QCOMPARE(lines.value(lines.indexOf("/MEAS_ACT") + 1), QStringLiteral("TRUE"));
    QCOMPARE(lines.value(lines.indexOf("/POL_DTCT_INFO") + 1).split(',').size(), 36);

    const QString read = unit.command(meter, ":STOR:RD?", {"Proj1", "trunk7", "000001"});
    QVERIFY2(read.contains("/FIB_MAP") && read.contains("12,11,10,9,8,7,6,5,4,3,2,1"), qPrintable(read));
    QVERIFY(unit.systemCalls("trunk7.000001.mfrpol").size() == 1);
    // the next one is numbered on
    QCOMPARE(unit.command(meter, ":STOR:WR", {"Proj1", "trunk7"}), QString());
    QVERIFY(waitFor([&] { return QFile::exists(unit.root() + "/norv/datafs/external/storage/Proj1/trunk7.000002.mfrpol"); }));
}

void tst_MeasMultiPolMeter::storageNames_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("name");
    QTest::newRow("parent project") << ".." << "x";
    QTest::newRow("project path") << "Proj1/../.." << "x";
    QTest::newRow("name with slash") << "Proj1" << "a/b";
    QTest::newRow("name with dot dot") << "Proj1" << "..";
    QTest::newRow("name with line break") << "Proj1" << "a\nb";
    QTest::newRow("empty name") << "Proj1" << "";
    QTest::newRow("quoted empty name") << "Proj1" << "\"\"";
    QTest::newRow("missing project") << "NoSuchProject" << "x";
}

void tst_MeasMultiPolMeter::storageNames()
{
    QFETCH(QString, project);
    QFETCH(QString, name);
    const QStringList before = QDir(unit.root() + "/norv/datafs/external").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QString reply = unit.command(meter, ":STOR:WR", {project, name});
    QVERIFY2(reply.startsWith("Parser Error: "), qPrintable(reply));
    QTest::qWait(1500);
    QCOMPARE(QDir(unit.root() + "/norv/datafs/external").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(unit.value(meter, "/STOR_WR_BUSY").toBool(), false);
}

void tst_MeasMultiPolMeter::unwritableResult_isNotReportedStored()
{
    // the project folder leads out of the storage: the result is not written there
    const QString storage = unit.root() + "/norv/datafs/external/storage";
    QVERIFY(QDir().mkpath(unit.root() + "/norv/datafs/external/elsewhere"));
    QVERIFY(QFile::link(unit.root() + "/norv/datafs/external/elsewhere", storage + "/Proj2"));
    answerFrequencies(frequenciesOf(mapOf(typeA)));
    QVERIFY(nextEvaluation());
    QCOMPARE(unit.command(meter, ":STOR:WR", {"Proj2", "gone"}), commandError);
    QVERIFY(!unit.value(meter, "/STOR_WR_BUSY").toBool());
    QTest::qWait(300);
    QVERIFY(unit.systemCalls("gone.").isEmpty());
    QVERIFY(unit.log(meter).contains("result not stored"));
    QVERIFY(QDir(unit.root() + "/norv/datafs/external/elsewhere").isEmpty());
    QVERIFY(QFile::remove(storage + "/Proj2"));
    // storing works again afterwards
    QCOMPARE(unit.command(meter, ":STOR:WR", {"Proj1", "after"}), QString());
    QVERIFY(waitFor([&] { return QFile::exists(storage + "/Proj1/after.000001.mfrpol"); }));
}

QString tst_MeasMultiPolMeter::storedLine(const QString &file, const QString &key) const
{
    QFile f(unit.root() + "/norv/datafs/external/storage/Proj1/" + file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return "(no file " + file + ")";
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    return lines.value(lines.indexOf(key) + 1);
}

// A store asked for while type B is shown stores type B, also when the test running at that
// moment is about to show type A.
void tst_MeasMultiPolMeter::store_keepsTheResultShownWhenAsked()
{
    answerFrequencies(frequenciesOf(mapOf(typeB)));
    QVERIFY(nextEvaluation());
    const QByteArray typeAData = fiberData(frequenciesOf(mapOf(typeA)));
    unit.setScript([typeAData](const QByteArray &line, QByteArray &reply) {
        if (line != "P00V000")
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(700)); // the MCU measuring
        reply = typeAData;
        return true;
    });
    unit.clearMcuLines();
    QVERIFY(waitFor([&] { return unit.mcuLines().contains("P00V000"); }, 5000));
    QCOMPARE(unit.value(meter, "/FIB_POL").toInt(), 2);
    QCOMPARE(unit.command(meter, ":STOR:WR", {"Proj1", "shown"}), QString());
    QVERIFY(waitFor([&] { return unit.value(meter, "/FIB_POL").toInt() == 1; }));
    QVERIFY2(storedLine("shown.000001.mfrpol", "/FIB_POL").startsWith("2,B,"),
             qPrintable(storedLine("shown.000001.mfrpol", "/FIB_POL")));
    QVERIFY(storedLine("shown.000001.mfrpol", "/FIB_MAP").startsWith("2,12,12,11,10,9,8,7,6,5,4,3,2,1,"));
    answerFrequencies(frequenciesOf(mapOf(typeA)));
}

// Two clients store at the same moment: each store is answered as it went, and none that is
// answered as done is missing.
void tst_MeasMultiPolMeter::twoStoresAtOnce_bothStored()
{
    answerFrequencies(frequenciesOf(mapOf(typeC)));
    QVERIFY(nextEvaluation());
    QList<QDBusConnection> clients;
    QList<QDBusPendingCall> calls;
    for (const QString &name : {QString("conc1"), QString("conc2")}) {
        clients << settleOwnNames(QDBusConnection::connectToBus(unit.busAddress(), "client-" + name));
        QVERIFY(clients.last().isConnected());
        QDBusMessage m = QDBusMessage::createMethodCall("com.norv.wyx.app." + meter, "/MEAS_APPL_OBJ",
                                                        "com.norv.wyx.MeasApplInterface", "executeRemoteCommand");
        m.setArguments({":STOR:WR", "Proj1", name, "", ""});
        calls << clients.last().asyncCall(m);
    }
    for (int i = 0; i < 2; ++i) {
        calls[i].waitForFinished();
        const QDBusMessage reply = calls.at(i).reply();
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        const QString name = i == 0 ? "conc1" : "conc2";
        QCOMPARE(reply.arguments().value(0).toString(), QString());
        QVERIFY2(storedLine(name + ".000001.mfrpol", "/FIB_POL").startsWith("3,C,"), qPrintable(name));
    }
    for (const QString &name : {QString("conc1"), QString("conc2")})
        QDBusConnection::disconnectFromBus("client-" + name);
    QVERIFY(waitFor([&] { return !unit.value(meter, "/STOR_WR_BUSY").toBool(); }));
}

// The MCU goes away (its line with it): the next test ends at once without a result, so nothing
// stale is shown or stored. Once it is back on its line the tests go on by themselves and the MCU
// gets the calibration again.
void tst_MeasMultiPolMeter::mcuGoneAndBack_noStaleResultAndTheTestsGoOn()
{
    answerFrequencies(frequenciesOf(mapOf(typeB)));
    QVERIFY(nextEvaluation());
    QVERIFY(unit.value(meter, "/STOR_AVLB").toBool());
    unit.peer.stop();
    // its line's name goes with it: the pseudo-terminal's number may serve another peer next
    QFile::remove(unit.root() + "/dev/ttymxc1");
    QVERIFY(waitFor([&] { return !unit.value(meter, "/STOR_AVLB").toBool(); }, 12000));
    QCOMPARE(unit.call(meter, "/FIB_POL", "getValueComp").toList().value(2).toInt(), 0);
    QCOMPARE(unit.command(meter, ":STOR:WR", {"Proj1", "stale"}), commandError);
    // no test waits for an MCU that is not there
    QVERIFY(waitFor([&] { return unit.value(meter, "/POL_TEST_STAT").toInt() == 0; }, 3000));
    QTest::qWait(1500);
    QVERIFY2(unit.value(meter, "/POL_TEST_STAT").toInt() == 0, unit.log(meter).constData());

    unit.clearMcuLines();
    QVERIFY(unit.peer.start());
    QVERIFY(QFile::link(unit.peer.slavePath(), unit.root() + "/dev/ttymxc1"));
    QVERIFY(waitFor([&] { return unit.value(meter, "/STOR_AVLB").toBool(); }, 15000));
    QCOMPARE(unit.value(meter, "/FIB_POL").toInt(), 2);
    QVERIFY(waitFor([&] { return unit.mcuLines().contains("S01E001,1"); }));
    QCOMPARE(unit.mcuLines("P01O004,").size(), 1);
}

void tst_MeasMultiPolMeter::handOver_releasesAfterTheSuspendAnswer()
{
    unit.clearMcuLines();
    unit.setOwner("mfspol");
    QVERIFY(waitFor([&] { return !unit.value(meter, "/MEAS_ACT").toBool(); }));
    QCOMPARE(unit.mcuLines("S01E001,2").size(), 1);
    QCOMPARE(unit.node("holder"), QString());
    QCOMPARE(unit.value(meter, "/STOR_AVLB").toBool(), false);
    QCOMPARE(unit.value(meter, "/POL_TEST_STAT").toInt(), 0);
    QCOMPARE(unit.command(meter, ":CAL:DATA:ACT"), commandError);
    // no tests while another program owns the optics
    unit.clearMcuLines();
    QTest::qWait(2500);
    QVERIFY(unit.mcuLines("P00Q").isEmpty());
    // a second foreign owner: nothing more to do
    unit.setOwner("mpopow");
    QTest::qWait(300);
    QVERIFY(unit.mcuLines().isEmpty());
    // back again
    unit.setOwner(meter);
    QVERIFY(waitFor([&] { return unit.value(meter, "/MEAS_ACT").toBool(); }));
    QCOMPARE(unit.command(meter, ":CAL:DATA:ACT"), QString());
}

void tst_MeasMultiPolMeter::crossedAdapterRevision_swapsFibers5And9()
{
    // Hardware revisions above 4 have the crossed 5-9 adapter inside: the MCU link puts fibers 5
    // and 9 back in their places, so a straight answer reads with them exchanged.
    unit.stopProgram(meter);
    unit.setSystemQuiet("/DEV_DATA_DEV_HW_REV", "REV 5");
    QVERIFY(unit.nodeControl("mtv410_drv set holder NONE") == "OK");
    QVERIFY(unit.startProgram("MeasMultiPolMeter", meter));
    answerFrequencies(frequenciesOf(mapOf(typeA)));
    // still the owner in /SHRD_RSC: started again, the meter takes the optics by itself
    QVERIFY(waitFor([&] { return unit.value(meter, "/MEAS_ACT").toBool(); }, 15000));
    QVERIFY(nextEvaluation());
    QList<int> crossed = mapOf(typeA);
    crossed.swapItemsAt(4, 8);
    QCOMPARE(ints(unit.call(meter, "/FIB_MAP", "getValues").toList()), crossed);
    QCOMPARE(unit.value(meter, "/FIB_POL").toInt(), 0);
}

QTEST_GUILESS_MAIN(tst_MeasMultiPolMeter)
#include "tst_measmultipolmeter.moc"
