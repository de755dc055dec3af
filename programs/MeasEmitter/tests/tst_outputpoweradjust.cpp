#include "measlaser.h"

#include <QTest>

#include <limits>

// One step of the laser source's output-power loop: the working level follows the coupler's
// deviation from the target and never leaves the calibrated range; a wavelength the coupler did
// not detect has no measured power.
class tst_OutputPowerAdjust : public QObject
{
    Q_OBJECT

private slots:
    void correctedLevel_data()
    {
        QTest::addColumn<double>("previous");
        QTest::addColumn<double>("measured");
        QTest::addColumn<double>("target");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("next");
        // calibrated range -10 .. 0 dBm in every row
        //                                    previous measured target offset  next
        QTest::newRow("on target with offset") << -5.0 << -4.5 << -5.0 << 0.5 << -5.0;
        QTest::newRow("too weak: level up")    << -5.0 << -6.0 << -5.0 << 0.0 << -4.0;
        QTest::newRow("too strong: level down") << -5.0 << -4.0 << -5.0 << 0.0 << -6.0;
        QTest::newRow("far too weak: held at max") << -1.0 << -30.0 << -5.0 << 0.0 << 0.0;
        QTest::newRow("far too strong: held at min") << -9.0 << 20.0 << -5.0 << 0.0 << -10.0;
        QTest::newRow("no light at all: level kept") << -5.0 << -std::numeric_limits<double>::infinity() << -5.0 << 0.0
                                                      << -5.0;
    }
    void correctedLevel()
    {
        QFETCH(double, previous);
        QFETCH(double, measured);
        QFETCH(double, target);
        QFETCH(double, offset);
        QFETCH(double, next);
        QCOMPARE(MeasLaser::correctedLevel(previous, measured, target, offset, -10.0, 0.0), next);
    }

    void repeatedSteps_neverLeaveTheRange()
    {
        double level = -5.0;
        for (int i = 0; i < 100; ++i) {
            level = MeasLaser::correctedLevel(level, -40.0, -5.0, 0.0, -10.0, 0.0); // a fiber that eats the light
            QVERIFY(level <= 0.0 && level >= -10.0);
        }
        QCOMPARE(level, 0.0);
    }

    void detectedLineIndex_missingWavelength()
    {
        couplerResultData_t r;
        r.isValid = true;
        r.count = 2;
        r.wavelengths = {1310, 1550};
        r.powers = {-3.0, -4.0};
        QCOMPARE(MeasLaser::detectedLineIndex(r, 1550), 1);
        QCOMPARE(MeasLaser::detectedLineIndex(r, 1490), -1);
        r.powers = {-3.0}; // fewer powers than lines: no power for the second line
        QCOMPARE(MeasLaser::detectedLineIndex(r, 1550), -1);
    }
};

QTEST_GUILESS_MAIN(tst_OutputPowerAdjust)
#include "tst_outputpoweradjust.moc"
