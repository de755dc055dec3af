#include "componenttestsupport.h"
#include "laserauxfunc.h"
#include "messagecapture.h"
#include "setuparrayitem.h"
#include "setupbool.h"
#include "setupenum.h"
#include "setupint.h"

#include <QTest>

class tst_LaserAuxFunc : public QObject
{
    Q_OBJECT

private slots:
    void outputsOfWavelengths()
    {
        LaserAuxFunc aux("LOSS", 4);
        aux.setOutputWavelengthMasks(0b0011, 0b1100);
        QCOMPARE((QVector<int>{aux.getOutputOfWavelength(1), aux.getOutputOfWavelength(2),
                               aux.getOutputOfWavelength(3), aux.getOutputOfWavelength(4)}),
                 (QVector<int>{1, 1, 2, 2}));
        QCOMPARE(aux.getOutputWavelengthSelection(3), (QVector<QVariant>{false, false, true, true}));
        LaserAuxFunc neither("LOSS", 4);
        neither.setOutputWavelengthMasks(0b0001, 0b0010);
        QCOMPARE(neither.getOutputOfWavelength(3), 2);
        neither.setOutputWavelengthMasks(0b0100, 0); // merged, nothing cleared
        QCOMPARE(neither.getOutputOfWavelength(1), 1);
        QCOMPARE(neither.getOutputOfWavelength(3), 1);
    }

    void texts_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("fiber");
        QTest::addColumn<double>("frequency");
        QTest::newRow("0") << 0 << "SM" << 0.0;
        QTest::newRow("1") << 1 << "MM" << 270.0;
        QTest::newRow("2") << 2 << "-" << 1000.0;
        QTest::newRow("3") << 3 << "-" << 2000.0;
        QTest::newRow("4") << 4 << "-" << 0.0;
    }
    void texts()
    {
        QFETCH(int, value);
        QFETCH(QString, fiber);
        QFETCH(double, frequency);
        ComponentFixture fixture;
        static const EnumStrTable table[] = {{0, "Off"}, {1, "270Hz"}, {2, "1kHz"}, {3, "2kHz"}, {4, "x"}};
        SetupEnum modulation("/T_MOD", value, table, 5, true, false);
        QCOMPARE(LaserAuxFunc::getFiberTypeString(value), fiber);
        QCOMPARE(LaserAuxFunc::getModulationFrequency(&modulation), frequency);
    }

    void applyOutputWavelengths()
    {
        ComponentFixture fixture;
        LaserAuxFunc aux("LOSS", 4);
        aux.setOutputWavelengthMasks(0b0011, 0b1100);
        SetupArrayItem avail("/T_AVLB", QVariant(true), 4, false, false);
        aux.applyOutputWavelengths(2, &avail);
        QCOMPARE(avail.getValue(), (QList<QVariant>{false, false, true, true}));
    }

    void autoLambdaRelevance()
    {
        ComponentFixture fixture;
        LaserAuxFunc aux("LASER", 4);
        SetupInt count("/T_NUMB", 1, 0, 4, 0, true, false);
        SetupBool autoLambda("/T_AUTO", false, true, false);
        aux.attachAutoLambdaRelevance(&count, &autoLambda);
        QVERIFY(autoLambda.setValue(false));
        count.setValue(3);
        QCOMPARE(autoLambda.getValue(), true);
        QVERIFY(!autoLambda.setValue(false));
        count.setValue(1);
        QVERIFY(aux.autoLambdaRelevance()->getEnableValue());
        QCOMPARE(autoLambda.getValue(), true);
    }

    void laserSourceRelevance_and_lock()
    {
        ComponentFixture fixture;
        LaserAuxFunc aux("LASER", 4);
        SetupInt count("/T_NUMB", 0, 0, 4, 0, true, false);
        SetupBool target("/T_TARGET", false, true, false);
        aux.attachLaserSourceRelevance(&count, &target);
        QVERIFY(!target.setValue(true));
        count.setValue(2);
        QVERIFY(target.setValue(true));
        MessageCapture capture;
        LaserAuxFunc::lockSetups({&target}, true);
        QCOMPARE(capture.matching("Set lock status: ").size(), 1);
        QVERIFY(capture.messages().first().contains("/T_TARGET"));
        QVERIFY(!target.setValue(false));
    }

    // A lock with a reason: every refused write says why, once; a lock without one, or an
    // unlock, keeps the setters quiet.
    void lockReason_loggedByRefusedWrites()
    {
        ComponentFixture fixture;
        SetupBool flag("/T_FLAG", false, true, false);
        SetupInt number("/T_INT", 1, 0, 9, 0, true, false);
        LaserAuxFunc::lockSetups({&flag, &number}, true, "the optics are held by loss");
        MessageCapture capture;
        QVERIFY(!flag.setValue(true));
        QVERIFY(!number.setValue(5));
        const QStringList lines = capture.matching("refused: the optics are held by loss");
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).startsWith("(WRN) "));
        QVERIFY(lines.at(0).contains("SetupBool::setValue(bool): /T_FLAG refused"));
        QVERIFY(lines.at(1).contains("SetupInt::setValue(int): /T_INT refused"));
        LaserAuxFunc::lockSetups({&flag}, false);
        QVERIFY(flag.setValue(true));
        LaserAuxFunc::lockSetups({&flag}, true);
        QVERIFY(!flag.setValue(false));
        QCOMPARE(capture.matching("refused").size(), 2);
    }
};

QTEST_MAIN(tst_LaserAuxFunc)
#include "tst_laserauxfunc.moc"
