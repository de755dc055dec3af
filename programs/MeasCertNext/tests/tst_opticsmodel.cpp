#include "inputsignalprocessor.h"
#include "opticsmodel.h"

#include <QTest>

// The simulated optics as a power meter of the platform sees them: the lasers the source
// commands light come back in the MCU's 258-word sampling blocks with their wavelength tone
// lines, and the input signal processor finds them with powers that follow the DAC values and
// the fiber's attenuation.
class tst_OpticsModel : public QObject
{
    Q_OBJECT

private:
    static QVector<int> answerValues(const QByteArray &answer)
    {
        QVector<int> values;
        const int comma = answer.indexOf(',');
        for (const QByteArray &field : answer.mid(comma + 1).trimmed().split(','))
            values << int(field.toUInt(nullptr, 16));
        return values;
    }
    static QByteArray say(OpticsModel &model, const QByteArray &line)
    {
        QByteArray answer;
        return model.respond(line, answer) ? answer : QByteArray();
    }

private slots:
    void samplingBlock_carriesTheLitWavelengths()
    {
        OpticsModel model;
        QVERIFY(say(model, "L1P2001,fff").startsWith("L1A0"));
        QVERIFY(!say(model, "L2P2001,800").isEmpty()); // half the DAC: 3 dB less
        say(model, "L1O1001,45");
        say(model, "L2O1001,45");
        QVector<int> samples = answerValues(say(model, "P1M0"));
        QCOMPARE(samples.size(), 258);
        InputSignalProcessor isp(&samples);
        isp.rangeOffsets = {0, 0, 0, 0, 0};
        isp.lowerPowerLimit = -200.0;
        isp.setWavelengthLimits(800, 1700);
        QVERIFY(isp.analyzeInputSignal());
        QCOMPARE(isp.modLine, 27);
        QCOMPARE(isp.linePowers.keys(), (QList<int>{1310, 1550}));
        const double first = isp.linePowers.value(1310);
        QVERIFY(qAbs(first - isp.linePowers.value(1550) - 3.0) < 0.1);

        model.setAttenuationDb(5.0);
        samples = answerValues(say(model, "P1M0"));
        QVERIFY(isp.analyzeInputSignal());
        QVERIFY(qAbs(first - isp.linePowers.value(1310) - 5.0) < 0.1);

        say(model, "L0O1001,41"); // all lasers off: no line, a dark input
        samples = answerValues(say(model, "P1M0"));
        QVERIFY(isp.analyzeInputSignal());
        QCOMPARE(isp.modLine, 0);
        QVERIFY(isp.linePowers.isEmpty());
    }

    // A block is sent again while nothing it is made of changed: after any change the answer is
    // the one a model that never answered before gives in the same state.
    void samplingBlock_followsEveryChange_data()
    {
        QTest::addColumn<QByteArray>("change");
        QTest::newRow("near laser lit") << QByteArray("near L2O1001,45");
        QTest::newRow("near laser dark") << QByteArray("near L1O1001,41");
        QTest::newRow("near DAC") << QByteArray("near L1P2001,400");
        QTest::newRow("near modulation") << QByteArray("near L1S4001,4e20");
        QTest::newRow("fixed range") << QByteArray("near P1R1001,2");
        QTest::newRow("far laser lit") << QByteArray("far L2O1001,45");
        QTest::newRow("far modulation") << QByteArray("far L1S4001,2710");
        QTest::newRow("attenuation") << QByteArray("attenuation 7");
        QTest::newRow("other header") << QByteArray("line P2M0");
    }
    void samplingBlock_followsEveryChange()
    {
        QFETCH(QByteArray, change);
        const QList<QByteArray> words = change.split(' ');
        struct Pair
        {
            OpticsModel near, far;
        };
        // the near meter sees the far end's lasers when joined to it, else its own
        const bool joined = words.at(0) == "far";
        const auto prepare = [joined](Pair &p) {
            if (joined)
                p.near.connectFarEnd(&p.far);
            for (OpticsModel *m : {&p.near, &p.far}) {
                say(*m, "L1P2001,fff");
                say(*m, "L2P2001,fff");
                say(*m, "L1O1001,45");
            }
        };
        QByteArray line = "P1M0";
        const auto apply = [&](Pair &p) {
            if (words.at(0) == "near")
                say(p.near, words.at(1));
            else if (words.at(0) == "far")
                say(p.far, words.at(1));
            else if (words.at(0) == "attenuation")
                p.near.setAttenuationDb(words.at(1).toDouble());
            else
                line = words.at(1);
        };
        Pair asked, fresh;
        prepare(asked);
        prepare(fresh);
        const QByteArray before = say(asked.near, line);
        QCOMPARE(say(asked.near, line), before);
        apply(asked);
        const QByteArray after = say(asked.near, line);
        QVERIFY(after != before);
        apply(fresh);
        QCOMPARE(after, say(fresh.near, line));
    }

    void lossSequence_followsSelectionAndSequence()
    {
        OpticsModel model;
        say(model, "L1P2001,fff");
        say(model, "L3P2001,fff");
        say(model, "T1S1004,1,0,1,0");
        QCOMPARE(answerValues(say(model, "D1M0")).at(2), 1); // sequence off: dark
        say(model, "T1O1001,45");
        const QVector<int> words = answerValues(say(model, "D1M0"));
        QCOMPARE(words.size(), 12);
        QCOMPARE(words.at(2), OpticsModel::adcForDbm(-3.0));
        QCOMPARE(words.at(5), 1);
        QCOMPARE(words.at(8), OpticsModel::adcForDbm(-3.0));
        QVERIFY(!say(model, "S1T0").size()); // not the optics: the MCU's default answer
    }
};

QTEST_GUILESS_MAIN(tst_OpticsModel)
#include "tst_opticsmodel.moc"
