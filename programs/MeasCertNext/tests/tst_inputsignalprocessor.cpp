#include "inputsignalprocessor.h"
#include "messagecapture.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"

#include <QTest>

#include <cmath>

class tst_InputSignalProcessor : public QObject
{
    Q_OBJECT

private:
    // A 258-word block: range, second word, then a DC level with tones on the given lines.
    static QVector<int> block(int range, double dc, const QMap<int, double> &tones)
    {
        QVector<int> b{range, 0};
        for (int s = 0; s < 256; ++s) {
            double v = dc;
            for (auto it = tones.constBegin(); it != tones.constEnd(); ++it)
                v += it.value() * std::sin(2 * M_PI * it.key() * s / 256);
            b << int(std::lround(v));
        }
        return b;
    }

private slots:
    void wavelengthCorrection_data()
    {
        QTest::addColumn<int>("nm");
        QTest::addColumn<double>("expected");
        //                               nm     dB
        QTest::newRow("between")     << 1430 << 1.0;
        QTest::newRow("below first") << 1190 << 0.0;
        QTest::newRow("above last")  << 1670 << 2.0;
        QTest::newRow("on a key")    << 1550 << 1.5;
    }
    void wavelengthCorrection()
    {
        QFETCH(int, nm);
        QFETCH(double, expected);
        QVector<int> samples;
        InputSignalProcessor p(&samples);
        p.setCalibrationMap({{1310, 0.5}, {1550, 1.5}});
        QCOMPARE(p.currentWavelength, 1310);
        QVERIFY(qAbs(p.getWavelengthCorrection(nm) - expected) < 1e-12);
    }

    void wavelengthCorrection_singleEntry()
    {
        QVector<int> samples;
        InputSignalProcessor p(&samples);
        MessageCapture capture;
        p.setCalibrationMap({{1310, 0.7}});
        QVERIFY(capture.contains("InputSignalProcessor: Not enough calibaration values available."));
        capture.clear();
        QCOMPARE(p.getWavelengthCorrection(1310), 0.7);
        QVERIFY(capture.matching("only one entry").isEmpty());
        QCOMPARE(p.getWavelengthCorrection(1550), 0.7);
        QVERIFY(capture.contains("BBPOWFULL calibration map has only one entry!"));
    }

    void calculateDbm_formulaA()
    {
        QVector<int> samples;
        InputSignalProcessor p(&samples);
        p.rangeOffsets = {-10, -20, -30, -40, -50};
        p.setCalibrationMap({{1310, 0.5}, {1550, 1.5}});
        QCOMPARE(p.calculateDbm(0, 2, 1310), p.calculateDbm(1, 2, 1310));
        QCOMPARE(p.calculateDbm(-5, 2, 1310), -20.5);
        QVERIFY(qAbs(p.calculateDbm(1000, 3, 1550) - (-30 + 30 - 1.5)) < 1e-9);
        QVERIFY(std::isnan(p.calculateDbm(1000, 6, 1550)));
        QVERIFY(std::isnan(p.calculateDbm(1000, 0, 1550)));
    }

    void mlfValues()
    {
        QVector<int> samples;
        InputSignalProcessor p(&samples);
        p.setMlfCorrValues(5, QVector<double>(8, 1.0));
        QVERIFY(p.range5MlfBoost());
        p.setMlfCorrValues(5, QVector<double>(8, 1.2));
        QVERIFY(p.range5MlfBoost());
        MessageCapture capture;
        p.setMlfCorrValues(3, QVector<double>(8, 1.0));
        QCOMPARE(capture.matching("not supported by InputSignalProcessor::setMlfCorrValues()").size(), 1);
        QVERIFY(capture.messages().first().contains("3"));
    }

    // (status, range, ADC) triples: status 3 and unknown ranges give invalid results, a leftover
    // word is ignored, and a channel below the lower limit raises underRange.
    void updatePowerResults()
    {
        // the registry owns the results and deletes them when it is released
        ResultDouble &r1 = *new ResultDouble("/T_POW1", -100, 100);
        ResultDouble &r2 = *new ResultDouble("/T_POW2", -100, 100);
        ResultDouble &r3 = *new ResultDouble("/T_POW3", -100, 100);
        ResultDouble *results[] = {&r1, &r2, &r3};
        QVector<int> samples{1, 2, 1000, 3, 2, 1000, 9};
        InputSignalProcessor p(&samples);
        p.rangeOffsets = {-10, -20, -30, -40, -50};
        p.updatePowerResults(results, {1310, 1310, 1310});
        QCOMPARE(r1.getStatus(), ResultComponent::IN_RANGE);
        QVERIFY(qAbs(r1.getValue() - 10.0) < 1e-9);
        QCOMPARE(r2.getStatus(), ResultComponent::INVALID);
        QCOMPARE(r3.getStatus(), ResultComponent::INVALID); // never set
        QVERIFY(!p.underRange);

        samples = {1, 7, 1000, 1, 5, 1};
        r1.setValue(0.0);
        p.updatePowerResults(results, {1310, 1310});
        QCOMPARE(r1.getStatus(), ResultComponent::INVALID);
        QCOMPARE(r2.getValue(), -50.0);
        QVERIFY(p.underRange);
        ResultComponentManager::releaseInstance();
    }

    // Weak input: the running average over N = 5 values, then the ring overwrites slot 0.
    void weakSignal_isAveraged()
    {
        QVector<int> samples = block(1, 100, {});
        InputSignalProcessor p(&samples);
        p.rangeOffsets = {0, 0, 0, 0, 0};
        p.lowerPowerLimit = 100.0; // every block counts as weak
        const QVector<int> levels{100, 200, 300, 400, 500, 600};
        QVector<double> dcs;
        for (int level : levels) {
            samples = block(1, level, {});
            QVERIFY(p.analyzeInputSignal());
            dcs << p.lineAmplitudes.value(0);
        }
        auto dbm = [&](double mean) { return p.calculateDbmFromSpectrum(mean, 1, p.currentWavelength); };
        QVERIFY(qAbs(p.inputPower - dbm((dcs[1] + dcs[2] + dcs[3] + dcs[4] + dcs[5]) / 5)) < 1e-9);
        samples = block(1, 100, {});
        p.resetAveraging();
        QVERIFY(p.analyzeInputSignal());
        QVERIFY(qAbs(p.inputPower - dbm(p.lineAmplitudes.value(0))) < 1e-9);
    }

    // Line 27 strongest, five other tone lines above a 32nd of it: four lines stay.
    void toneLines_strongestFourKept()
    {
        QVector<int> samples = block(1, 2000, {{27, 900}, {30, 300}, {33, 500}, {36, 400}, {39, 200}, {42, 100}});
        InputSignalProcessor p(&samples);
        p.rangeOffsets = {-60, -50, -40, -30, -20};
        p.lowerPowerLimit = -200.0;
        p.setWavelengthLimits(800, 1700);
        QVERIFY(p.analyzeInputSignal());
        QCOMPARE(p.modLine, 27);
        QCOMPARE(p.lineAmplitudes.keys(), (QList<int>{27, 30, 33, 36}));
        QCOMPARE(p.signalCount, 4);
        QCOMPARE(p.linePowers.keys(), (QList<int>{850, 1300, 1310, 1550}));
    }

    void toneLine_outsideLimits_removed()
    {
        QVector<int> samples = block(1, 2000, {{39, 900}});
        InputSignalProcessor p(&samples);
        p.rangeOffsets = {-60, -50, -40, -30, -20};
        p.lowerPowerLimit = -200.0;
        p.setWavelengthLimits(800, 1600);
        QVERIFY(p.analyzeInputSignal());
        QVERIFY(!p.linePowers.contains(1625));
        QVERIFY(!p.lineAmplitudes.contains(39));
        QCOMPARE(p.signalCount, 0);
    }

    void badBlock_notAnalysed()
    {
        QVector<int> samples{1, 2, 3};
        InputSignalProcessor p(&samples);
        p.rangeOffsets = {0, 0, 0, 0, 0};
        MessageCapture capture;
        QVERIFY(!p.analyzeInputSignal());
        QVERIFY(capture.contains("FFT analysis invoked by InputSignalProcessor failed!"));
        QCOMPARE(p.inputPower, -100.0);
        samples = block(9, 2000, {});
        QVERIFY(!p.analyzeInputSignal());
        QCOMPARE(p.inputPower, -100.0);
    }
};

QTEST_GUILESS_MAIN(tst_InputSignalProcessor)
#include "tst_inputsignalprocessor.moc"
