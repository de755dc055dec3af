#include "hwdriverinterface.h"

#include "commandstubs.h"
#include "kerneldrvsimcontrol.h"
#include "mcuinterface.h"
#include "mcupeer.h"
#include "messagecapture.h"
#include "tempinstrumentroot.h"

#include <QTest>

namespace {
class SplitDriver : public HWDriverInterface
{
public:
    SplitDriver() : HWDriverInterface("HWDriverInterface.test") {}
    bool updateSettings(QString updateString) override
    {
        splitUpdateString(updateString);
        return true;
    }
    QList<QVariant> getRawResult(QString) override { return {}; }
    void setDeviceData() override {}
};
}

class tst_HWDriverInterface : public QObject
{
    Q_OBJECT

private slots:
    void splitUpdateString_data();
    void splitUpdateString();
    void construction_withoutBuzzerNode();
    void enableBuzzer_data();
    void enableBuzzer();
    void playSound_playsStepsThroughDriver_data();
    void playSound_playsStepsThroughDriver();
    void playSound_dropsWhilePlayingAndRefusesBadNumbers();
    void setSoundSeq_changesNextStart();
    void fullSequence_endsAfter25Steps();
    void tschebyscheffFiltering();
    void mcuInterface_createAndDestroy();

private:
    // Buzzer requests recorded by the simulated driver: "tone <duty> <period>" or "off".
    static QStringList buzzerEvents();
};

QStringList tst_HWDriverInterface::buzzerEvents()
{
    QStringList events;
    for (const QString &line : KernelDriverSimulator::control("buzzer_drv log").split('\n', Qt::SkipEmptyParts)) {
        const QStringList w = line.split(' ');
        if (w.value(1) == "tone")
            events << QStringLiteral("tone %1 %2").arg(w.value(3), w.value(4));
        else if (w.value(1) == "switch" && w.value(2) == "0")
            events << QStringLiteral("off");
    }
    return events;
}

void tst_HWDriverInterface::splitUpdateString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("nullParts");
    QTest::newRow("plain") << "1@/TONE_ENAB" << "1" << "/TONE_ENAB" << false;
    // A value may itself contain "@" (a mail address, a label); setup names never do.
    QTest::newRow("at in value") << "a@b@/X" << "a@b" << "/X" << false;
    QTest::newRow("no at") << "12" << QString() << QString() << true;
    QTest::newRow("empty value") << "@/X" << "" << "/X" << false;
}

void tst_HWDriverInterface::splitUpdateString()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(QString, name);
    QFETCH(bool, nullParts);
    SplitDriver driver;
    const QString before = text;
    driver.updateSettings(text);
    QCOMPARE(text, before);
    QCOMPARE(driver.updateSetupValue(), value);
    QCOMPARE(driver.updateSetupName(), name);
    QCOMPARE(driver.updateSetupValue().isNull(), nullParts);
    QCOMPARE(driver.updateSetupName().isNull(), nullParts);
}

void tst_HWDriverInterface::construction_withoutBuzzerNode()
{
    TempInstrumentRoot root;
    MessageCapture capture;
    SplitDriver driver;
    QVERIFY(driver.buzzerFd() < 0);
    QVERIFY(capture.contains("---> Error on opening Linux device driver  /dev/buzzer_drv"));
    QVERIFY(!driver.isSoundPlaying());
    QVERIFY(!driver.isAppInitDone());
    QCOMPARE(driver.hwVerNumb(), HW4820_7002);
    QVERIFY(driver.updateSetupName().isNull());
    driver.setAppInitDone();
    driver.setHwVerNumb(HW4820_7003);
    QVERIFY(driver.isAppInitDone());
    QCOMPARE(driver.hwVerNumb(), HW4820_7003);
    // sequences still run through their timers without a buzzer
    driver.enableBuzzer("1");
    driver.playSound(8);
    QVERIFY(driver.isSoundPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(!driver.isSoundPlaying(), 2000);
}

void tst_HWDriverInterface::enableBuzzer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("true") << "true" << false;
    QTest::newRow("01") << "01" << false;
}

void tst_HWDriverInterface::enableBuzzer()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    TempInstrumentRoot root;
    SplitDriver driver;
    driver.enableBuzzer("1");
    QVERIFY(driver.enableBuzzer(text));
    QCOMPARE(driver.isBuzzerEnabled(), enabled);
}

void tst_HWDriverInterface::playSound_playsStepsThroughDriver_data()
{
    QTest::addColumn<int>("sound");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("minimumMs");
    QTest::newRow("sound 0 stops at its end step")
        << 0 << QStringList{"tone 500000 1000000", "off"} << 110;
    QTest::newRow("sound 10") << 10
                              << QStringList{"tone 568181 1136363", "tone 568181 1136363", "off", "off"} << 700;
    QTest::newRow("sound 9") << 9
                             << QStringList{"tone 568181 1136363", "off", "tone 568181 1136363", "off"} << 375;
}

void tst_HWDriverInterface::playSound_playsStepsThroughDriver()
{
    QFETCH(int, sound);
    QFETCH(QStringList, events);
    QFETCH(int, minimumMs);
    TempInstrumentRoot root;
    KernelDriverSimulatorProcess sim;
    QVERIFY(sim.start());
    SplitDriver driver;
    QVERIFY(driver.buzzerFd() >= 0);
    driver.playSound(sound); // disabled: nothing
    QVERIFY(!driver.isSoundPlaying());
    QVERIFY(driver.updateSettings("1@/TONE_ENAB"));
    QVERIFY(driver.enableBuzzer(driver.updateSetupValue()));
    QElapsedTimer timer;
    timer.start();
    driver.playSound(sound);
    QTRY_VERIFY_WITH_TIMEOUT(!driver.isSoundPlaying(), 5000);
    QVERIFY(timer.elapsed() >= minimumMs);
    QCOMPARE(buzzerEvents(), events);
}

void tst_HWDriverInterface::playSound_dropsWhilePlayingAndRefusesBadNumbers()
{
    TempInstrumentRoot root;
    KernelDriverSimulatorProcess sim;
    QVERIFY(sim.start());
    SplitDriver driver;
    driver.enableBuzzer("1");
    driver.playSound(11);
    driver.playSound(-1);
    QVERIFY(!driver.isSoundPlaying());
    driver.playSound(8);
    QVERIFY(driver.isSoundPlaying());
    driver.playSound(10); // arrives while sound 8 plays: dropped, not queued
    QTRY_VERIFY_WITH_TIMEOUT(!driver.isSoundPlaying(), 3000);
    QCOMPARE(buzzerEvents(), (QStringList{"tone 568181 1136363", "off"}));
}

void tst_HWDriverInterface::setSoundSeq_changesNextStart()
{
    TempInstrumentRoot root;
    KernelDriverSimulatorProcess sim;
    QVERIFY(sim.start());
    const soundSeqStep_t saved = HWDriverInterface::soundSeqStep(0, 1);
    HWDriverInterface::setSoundSeq(0, 1, 300, 0, 0);
    HWDriverInterface::setSoundSeq(3, 25, 1, 2, 3); // out of range: ignored
    HWDriverInterface::setSoundSeq(11, 0, 1, 2, 3);
    QCOMPARE(HWDriverInterface::soundSeqStep(3, 24).time_ms, 0);
    SplitDriver driver;
    driver.enableBuzzer("1");
    driver.playSound(0);
    QTRY_VERIFY_WITH_TIMEOUT(!driver.isSoundPlaying(), 5000);
    HWDriverInterface::setSoundSeq(0, 1, saved.time_ms, saved.duty_ns, saved.period_ns);
    QCOMPARE(buzzerEvents(), (QStringList{"tone 500000 1000000", "off", "tone 500000 1000000", "off",
                                          "tone 500000 1000000", "tone 1000000 2000000", "tone 500000 1000000", "off"}));
}

void tst_HWDriverInterface::fullSequence_endsAfter25Steps()
{
    TempInstrumentRoot root;
    KernelDriverSimulatorProcess sim;
    QVERIFY(sim.start());
    QVector<soundSeqStep_t> saved;
    for (int i = 0; i < 25; ++i) {
        saved << HWDriverInterface::soundSeqStep(5, i);
        HWDriverInterface::setSoundSeq(5, i, 1, 1000 + i, 2000);
    }
    SplitDriver driver;
    driver.enableBuzzer("1");
    driver.playSound(5);
    QTRY_VERIFY_WITH_TIMEOUT(!driver.isSoundPlaying(), 5000);
    for (int i = 0; i < 25; ++i)
        HWDriverInterface::setSoundSeq(5, i, saved[i].time_ms, saved[i].duty_ns, saved[i].period_ns);
    const QStringList events = buzzerEvents();
    QCOMPARE(events.size(), 26);
    QCOMPARE(events.at(24), QStringLiteral("tone 1024 2000"));
    QCOMPARE(events.last(), QStringLiteral("off"));
}

void tst_HWDriverInterface::tschebyscheffFiltering()
{
    TempInstrumentRoot root;
    SplitDriver driver;
    for (int size : {257, 259}) {
        QVector<int> v(size, 1000);
        const QVector<int> before = v;
        driver.doTschebyscheffFiltering(v);
        QCOMPARE(v, before);
    }
    QVector<int> v(258, 1000);
    v[0] = 4;
    driver.doTschebyscheffFiltering(v);
    QCOMPARE(v[0], 4);
    QCOMPARE(v[1], 999);
    QCOMPARE(v[2], 29);
    QCOMPARE(v[3], 10);
    QCOMPARE(v[129], 2333);
    QCOMPARE(v[130], 2333);
    QCOMPARE(v[257], 29);
}

void tst_HWDriverInterface::mcuInterface_createAndDestroy()
{
    TempInstrumentRoot root;
    CommandStubs stubs;
    stubs.add("stty");
    SplitDriver driver;
    QVERIFY(!driver.createMcuInterface("/var/tmp/initCommands.txt")); // no port
    QVERIFY(driver.mcuInterface());
    QCOMPARE(driver.mcuInterface()->m_McuErrorFlags, 0x1u);
    driver.destroyMcuInterface();
    QVERIFY(!driver.mcuInterface());

    McuPeer peer;
    QVERIFY(peer.start());
    QVERIFY(peer.linkAs("/dev/ttymxc1"));
    QVERIFY(driver.createMcuInterface("/var/tmp/initCommands.txt"));
    QVector<int> none;
    QVERIFY(driver.mcuInterface()->sendCommand(McuInterface::MCU_MEAS_TEMP, McuInterface::MCU_PARAM_NONE, none, 1));
    QCOMPARE(driver.mcuInterface()->m_McuResult, QVector<int>{352});
}

QTEST_GUILESS_MAIN(tst_HWDriverInterface)
#include "tst_hwdriverinterface.moc"
