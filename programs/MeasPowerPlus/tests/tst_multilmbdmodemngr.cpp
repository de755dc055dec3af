#include "inputsignalprocessor.h"
#include "multilmbdmodemngr.h"
#include "opticsmodel.h"

#include <QTest>

#include <cmath>

// The multi-wavelength mode manager on the real signal processor: sample blocks as the simulated
// optics sends them (DC level plus each lit wavelength's identification tone), analysed and
// turned into the wavelength picture of one cycle.
class tst_MultiLmbdModeMngr : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        QVector<int> samples = QVector<int>(258, 0);
        InputSignalProcessor isp{&samples};
        MultiLmbdModeMngr manager{&isp};

        Fixture()
        {
            // the blocks below: a DC level of 2000 at 0 dBm
            const double gain = -10.0 * std::log10(2000.0);
            isp.rangeOffsets = {gain, gain, gain, gain, gain};
            isp.setCalibrationMap({{1310, 0.0}, {1550, 0.0}});
            isp.setWavelengthLimits(800, 1700);
            isp.setAveragingBufferSize(2);
            // the dark block (DC 1) reads -33 dBm
            isp.lowerPowerLimit = -30.0;
            manager.signalThreshold = -30.0;
            MultiLmbdModeMngr::resetHoldOverCounter();
        }

        // One cycle: the lit wavelengths (nm -> dBm) as the optics model forms its block; returns
        // the record for the level at the current wavelength.
        MultiLmbdModeMngr::multiLmbdResult_t cycle(const QMap<int, double> &lit, bool autoLambda, bool multi,
                                                    bool detectedBefore, int toneLine = 0)
        {
            double dc = 1.0;
            QMap<int, double> tones;
            for (auto it = lit.constBegin(); it != lit.constEnd(); ++it) {
                const double level = 2000.0 * std::pow(10.0, it.value() / 10.0);
                dc += level;
                tones[toneLine ? toneLine : OpticsModel::toneLineForWavelength(it.key())] += level * 0.9;
            }
            samples = {1, 0};
            for (int s = 0; s < 256; ++s) {
                double v = dc;
                for (auto it = tones.constBegin(); it != tones.constEnd(); ++it)
                    v += it.value() * std::sin(2 * M_PI * it.key() * s / 256);
                samples << int(std::lround(v));
            }
            if (!isp.analyzeInputSignal())
                qFatal("analysis failed");
            const double level = isp.calculateDbmAtCurrentWavelength(samples.at(0), int(std::lround(dc)));
            return manager.evaluateSignal(level, autoLambda, multi, 1310, detectedBefore);
        }
    };

private slots:
    void singleInput_data()
    {
        QTest::addColumn<bool>("autoLambda");
        QTest::addColumn<int>("toneLine");
        QTest::addColumn<bool>("detected");
        QTest::addColumn<int>("detectedWlen");
        QTest::addColumn<int>("tone");
        QTest::addColumn<int>("wavelength");
        //                                              auto   line  detected  nm    tone   listed
        QTest::newRow("code, auto on")              << true  << 0  << true  << 1550 << -1   << 1550;
        QTest::newRow("code, auto off")             << false << 0  << false << -1   << -1   << 1310;
        QTest::newRow("1 kHz tone, auto on")        << true  << 25 << false << -1   << 1017 << 1310;
        QTest::newRow("plain light, auto off")      << false << -1 << false << -1   << 0    << 1310;
    }
    void singleInput()
    {
        QFETCH(bool, autoLambda);
        QFETCH(int, toneLine);
        QFETCH(bool, detected);
        QFETCH(int, detectedWlen);
        QFETCH(int, tone);
        QFETCH(int, wavelength);
        Fixture f;
        const auto r = f.cycle({{1550, -20.0}}, autoLambda, false, false, toneLine < 0 ? 255 : toneLine);
        QCOMPARE(r.count, 1);
        QCOMPARE(r.wlenDetected, detected);
        QCOMPARE(r.detectedWlen, detectedWlen);
        if (tone > 100)
            QVERIFY2(qAbs(r.toneFrequency - tone) < 50, qPrintable(QString::number(r.toneFrequency)));
        else
            QCOMPARE(r.toneFrequency, tone);
        QCOMPARE(r.wavelengths[0], wavelength);
        // the level of a tone line comes from the line's amplitude: within 2 dB of the DC level
        QVERIFY2(qAbs(r.levels[0] - (-20.0)) < 2.0, qPrintable(QString::number(r.levels[0])));
        QCOMPARE(r.activeWlen, 0);
    }

    void noSignal_keepsTheDetectedWavelength()
    {
        Fixture f;
        QCOMPARE(f.cycle({{1550, -20.0}}, true, false, false).detectedWlen, 1550);
        const auto r = f.cycle({}, true, false, true);
        QVERIFY(!r.wlenDetected);
        QCOMPARE(r.toneFrequency, -1);
        QCOMPARE(r.count, 1);
        QCOMPARE(r.detectedWlen, 1550);
        QCOMPARE(r.wavelengths[0], 1310);
    }

    void thresholdItself_isSignal()
    {
        QVector<int> samples(258, 0);
        InputSignalProcessor isp(&samples);
        MultiLmbdModeMngr manager(&isp);
        QCOMPARE(manager.signalThreshold, -45.0);
        QCOMPARE(manager.evaluateSignal(-45.0, false, false, 1310, false).levels[0], -45.0);
        QCOMPARE(manager.evaluateSignal(-45.1, false, false, 1310, false).levels[0], isp.inputPower);
    }

    void twoWavelengthsAtOnce_listedInOrder()
    {
        Fixture f;
        const auto r = f.cycle({{1550, -20.0}, {1310, -25.0}}, true, false, false);
        QVERIFY(r.wlenDetected);
        QCOMPARE(r.count, 2);
        QCOMPARE(r.wavelengths[0], 1310);
        QCOMPARE(r.wavelengths[1], 1550);
        QVERIFY(qAbs(r.levels[1] - r.levels[0] - 5.0) < 0.2);
        QVERIFY(qAbs(r.levels[1] - (-20.0)) < 2.0);
    }

    // A serial source lighting 1310, 1550, 1490 in turn, each for two cycles: the tracker learns
    // the loop and lists all three with their last levels while the record names the one lit now.
    void serialSequence_followedAndHeldOver()
    {
        Fixture f;
        const QVector<QPair<int, double>> sequence{{1310, -20.0}, {1550, -22.0}, {1490, -24.0}};
        MultiLmbdModeMngr::multiLmbdResult_t r;
        bool detected = false;
        for (int i = 0; i < 18; ++i) {
            const auto &lit = sequence.at((i / 2) % 3);
            r = f.cycle({{lit.first, lit.second}}, true, true, detected);
            detected = r.wlenDetected;
            QVERIFY(detected);
        }
        QCOMPARE(r.count, 3);
        QCOMPARE((QVector<int>{r.wavelengths[0], r.wavelengths[1], r.wavelengths[2]}), (QVector<int>{1310, 1490, 1550}));
        QVERIFY2(qAbs(r.levels[1] - r.levels[0] - (-4.0)) < 0.2, qPrintable(QString::number(r.levels[1])));
        QCOMPARE(r.activeWlen, 1490);

        // the light goes: three cycles keep the tracker's picture, the fourth shows the input
        for (int i = 1; i <= 3; ++i) {
            r = f.cycle({}, true, true, false);
            QCOMPARE(r.count, 3);
        }
        r = f.cycle({}, true, true, false);
        QCOMPARE(r.count, 1);
        QCOMPARE(r.wavelengths[0], 1310);
        QCOMPARE(r.activeWlen, 0);
        QCOMPARE(MultiLmbdModeMngr::holdOverCounter(), 4);
    }

    void outsideMultiMode_noActiveWavelength()
    {
        Fixture f;
        for (int i = 0; i < 6; ++i)
            QCOMPARE(f.cycle({{i % 2 ? 1550 : 1310, -20.0}}, true, false, true).activeWlen, 0);
    }
};

QTEST_GUILESS_MAIN(tst_MultiLmbdModeMngr)
#include "tst_multilmbdmodemngr.moc"
