#include "demogenerator.h"
#include "messagecapture.h"
#include "resultbool.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultint.h"
#include "setupenum.h"

#include "resultintarray.h"
#include "resultvararray.h"

#include <QTemporaryDir>
#include <QTest>

// The demo generator: demo files, cycling sequences and the writes into result components.
class tst_DemoGenerator : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sequences_cycleWithOwnLength();
    void boolAndEnumValues();
    void layoutAndIdErrors_data();
    void layoutAndIdErrors();
    void laterSequenceReplacesEarlier();
    void truncatedFileKeepsEarlierResults();
    void missingFileAndNoInitialize();
    void intArray_data();
    void intArray();
    void varArray();

private:
    QString demo(const QByteArray &body);

    QTemporaryDir dir;
    ResultDouble *power = nullptr;
    ResultInt *count = nullptr;
    ResultBool *flag = nullptr;
    ResultEnum *state = nullptr;
};

static const EnumStrTable stateTable[] = {{0, "OFF"}, {1, "ON"}, {2, "ERR"}};

void tst_DemoGenerator::init()
{
    power = new ResultDouble("/POW_DBM", -100, 100);
    count = new ResultInt("/CNT", 0, 1000);
    flag = new ResultBool("/FLAG");
    state = new ResultEnum("/STATE", stateTable, 3);
}

void tst_DemoGenerator::cleanup()
{
    ResultComponentManager::releaseInstance();
}

QString tst_DemoGenerator::demo(const QByteArray &body)
{
    const QString path = dir.filePath(QString("demo%1.xml").arg(QTest::currentTestFunction()));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write("<?xml version=\"1.0\"?>\n<demo>\n" + body + "</demo>\n");
    return path;
}

void tst_DemoGenerator::sequences_cycleWithOwnLength()
{
    DemoGenerator gen(demo("<group><result id=\"/POW_DBM\">\n <values><value>-10.5</value><value>-11.0</value></values>\n</result></group>\n"
                           "<result id=\"/CNT\"> <values><x><value>1</value></x><value>2</value><value>3</value></values></result>\n"));
    gen.initialize();
    QList<double> powers;
    QList<int> counts;
    for (int i = 0; i < 7; ++i) {
        gen.updateDemoResults();
        powers << power->getValue();
        counts << count->getValue();
    }
    QCOMPARE(powers, (QList<double>{-10.5, -11.0, -10.5, -11.0, -10.5, -11.0, -10.5}));
    QCOMPARE(counts, (QList<int>{1, 2, 3, 1, 2, 3, 1}));
    QCOMPARE(gen.tickCount(), 7u);
}

void tst_DemoGenerator::boolAndEnumValues()
{
    DemoGenerator gen(demo("<result id=\"/FLAG\"> <values><value>true</value><value>TRUE</value></values></result>\n"
                           "<result id=\"/STATE\"> <values><value>2</value><value>x</value></values></result>\n"));
    gen.initialize();
    gen.updateDemoResults();
    QCOMPARE(flag->getValue(), true);
    QCOMPARE(state->getValue(), 2);
    gen.updateDemoResults();
    QCOMPARE(flag->getValue(), false);
    QCOMPARE(state->getValue(), 2); // "x" is no number: unchanged
}

void tst_DemoGenerator::layoutAndIdErrors_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("values right after result")
        << QByteArray("<result id=\"/CNT\"><values><value>5</value></values></result>\n")
        << "DemoGenerator: Parse result error in file ";
    QTest::newRow("no id") << QByteArray("<result> <values><value>5</value></values></result>\n")
                           << "DemoGenerator: Parse result error in file ";
    QTest::newRow("no value") << QByteArray("<result id=\"/CNT\"> <values></values></result>\n")
                              << "DemoGenerator: Parse result error in file ";
    QTest::newRow("unknown id") << QByteArray("<result id=\"/NOPE\"> <values><value>5</value></values></result>\n")
                                << "No enty available for result id:  \"/NOPE\"";
}

void tst_DemoGenerator::layoutAndIdErrors()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    count->setValue(9);
    MessageCapture capture;
    DemoGenerator gen(demo(body));
    gen.initialize();
    gen.updateDemoResults();
    QCOMPARE(capture.matching(message).size(), 1);
    QCOMPARE(count->getValue(), 9);
}

void tst_DemoGenerator::laterSequenceReplacesEarlier()
{
    DemoGenerator gen(demo("<result id=\"/CNT\"> <values><value>1</value></values></result>\n"
                           "<result id=\"/CNT\"> <values><value>7</value></values></result>\n"));
    gen.initialize();
    gen.updateDemoResults();
    QCOMPARE(count->getValue(), 7);
}

void tst_DemoGenerator::truncatedFileKeepsEarlierResults()
{
    const QString path = dir.filePath("cut.xml");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<demo><result id=\"/CNT\"> <values><value>4</value></values></result>\n"
            "<result id=\"/POW_DBM\"> <values><value>1.5</value>");
    f.close();
    MessageCapture capture;
    DemoGenerator gen(path);
    gen.initialize();
    QCOMPARE(capture.matching("DemoGenerator: Error in demo file").size(), 1);
    gen.updateDemoResults();
    QCOMPARE(count->getValue(), 4);
}

void tst_DemoGenerator::missingFileAndNoInitialize()
{
    count->setValue(3);
    MessageCapture capture;
    DemoGenerator gen(dir.filePath("none.xml"));
    gen.updateDemoResults();
    QCOMPARE(count->getValue(), 3);
    QCOMPARE(gen.tickCount(), 1u);
    gen.initialize();
    QCOMPARE(capture.matching("DemoGenerator: No demo file").size(), 1);
}

void tst_DemoGenerator::intArray_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("set");
    QTest::newRow("empty part ignored") << "1,,2,3,4" << true;
    QTest::newRow("three for four") << "1,2,3" << false;
    QTest::newRow("one not a number") << "1,2,x,4" << false;
}

void tst_DemoGenerator::intArray()
{
    QFETCH(QString, value);
    QFETCH(bool, set);
    auto *array = new ResultIntArray("/ARR", 4);
    MessageCapture capture;
    DemoGenerator gen(demo("<result id=\"/ARR\"> <values><value>" + value.toUtf8() + "</value></values></result>\n"));
    gen.initialize();
    gen.updateDemoResults();
    QCOMPARE(capture.matching("Setting values for IntArray").size(), set ? 0 : 1);
    if (set)
        QCOMPARE(array->getValues(), (QVariantList{1, 2, 3, 4}));
}

void tst_DemoGenerator::varArray()
{
    auto *doubles = new ResultVarArray("/VDBL", 0.0, 3, QVariant(), QVariant());
    auto *ints = new ResultVarArray("/VINT", 0, 2, QVariant(), QVariant());
    auto *texts = new ResultVarArray("/VTXT", QString("a"), 2, QVariant(), QVariant());
    MessageCapture capture;
    DemoGenerator gen(demo("<result id=\"/VDBL\"> <values><value>1.5,2.5,3.5</value></values></result>\n"
                           "<result id=\"/VINT\"> <values><value>7,,8</value></values></result>\n"
                           "<result id=\"/VTXT\"> <values><value>x,y</value></values></result>\n"));
    gen.initialize();
    gen.updateDemoResults();
    QCOMPARE(doubles->getValue(1), QVariant(2.5));
    QCOMPARE(ints->getValue(1), QVariant(8));
    QCOMPARE(texts->getValue(0), QVariant(QString("a")));
    QCOMPARE(capture.matching("Demo Genarator is unable to convert variant type:").size(), 2);
}

QTEST_GUILESS_MAIN(tst_DemoGenerator)
#include "tst_demogenerator.moc"
