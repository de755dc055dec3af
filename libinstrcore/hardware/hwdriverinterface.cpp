#include "hwdriverinterface.h"

#include "buzzerdriver.h"
#include "fftanalyzer.h"
#include "mcuinterface.h"

#include <QDebug>
#include <QTimer>

namespace {

#define TONE(ms, duty, period) {ms, duty, period}
#define PAUSE(ms) {ms, 0, 0}
#define END {0, 0, 0}

// Process-wide sound table: 11 sounds of up to 25 steps; unlisted steps are all-zero.
soundSeqStep_t s_soundTable[HWDriverInterface::NumSounds][HWDriverInterface::NumSoundSteps] = {
    /* 0 */ {TONE(100, 500000, 1000000), END, TONE(100, 500000, 1000000), PAUSE(300), TONE(100, 500000, 1000000),
             TONE(100, 1000000, 2000000), TONE(100, 500000, 1000000)},
    /* 1 */ {TONE(150, 1911125, 3822250), PAUSE(100), TONE(150, 1431729, 2863459), PAUSE(100),
             TONE(100, 1431729, 2863459), PAUSE(100), TONE(200, 1136364, 2272727), PAUSE(100),
             TONE(100, 1136364, 2272727), PAUSE(100), TONE(300, 955564, 1911128), PAUSE(200),
             TONE(400, 1136364, 2272727)},
    /* 2 */ {TONE(100, 2000000, 4000000), TONE(100, 1000000, 2000000), TONE(100, 500000, 1000000), END,
             TONE(100, 2000000, 4000000), TONE(100, 1000000, 2000000), TONE(100, 500000, 1000000)},
    /* 3 */ {TONE(100, 500000, 1000000), TONE(100, 1000000, 2000000), TONE(100, 2000000, 4000000)},
    /* 4 */ {TONE(100, 2000000, 4000000), TONE(100, 2000000, 4000000), TONE(100, 500000, 1000000), END,
             TONE(100, 2000000, 4000000), TONE(100, 2000000, 4000000), TONE(100, 500000, 1000000)},
    /* 5 */ {TONE(100, 500000, 1000000), TONE(100, 500000, 1000000), TONE(100, 2000000, 4000000)},
    /* 6 */ {TONE(150, 500000, 2500000), PAUSE(100), TONE(150, 500000, 2500000), PAUSE(100),
             TONE(150, 500000, 2500000)},
    /* 7 */ {TONE(150, 1136364, 2272727), PAUSE(100), TONE(200, 851310, 1702620), PAUSE(100),
             TONE(100, 955564, 1911128), PAUSE(100), TONE(200, 1136364, 2272727), PAUSE(100),
             TONE(150, 1275526, 2551053), PAUSE(100), TONE(200, 1431729, 2863459), PAUSE(100),
             TONE(150, 1275526, 2551053), PAUSE(100), TONE(150, 1136364, 2272727), PAUSE(100),
             TONE(200, 1702678, 3405356)},
    /* 8 */ {TONE(100, 568181, 1136363)},
    /* 9 */ {TONE(150, 568181, 1136363), PAUSE(75), TONE(150, 568181, 1136363)},
    /* 10 */ {TONE(300, 568181, 1136363), TONE(300, 568181, 1136363), PAUSE(100)},
};

#undef TONE
#undef PAUSE
#undef END

} // namespace

HWDriverInterface::HWDriverInterface(const QString &name)
    : QObject(nullptr)
    , m_driverName(name)
    , m_buzzer(std::make_unique<BuzzerDriver>())
{
    for (soundSeqStep_t &step : m_soundSeq)
        step = {0, 0, 0};
    if (m_buzzer->open()) {
        m_buzzerFd = m_buzzer->handle();
    } else {
        m_buzzerFd = -1;
        qDebug().noquote() << "---> Error on opening Linux device driver " << "/dev/buzzer_drv";
    }
}

HWDriverInterface::~HWDriverInterface()
{
    destroyMcuInterface();
}

void HWDriverInterface::setAppInitDone()
{
    m_appInitDone = true;
}

void HWDriverInterface::setHwVerNumb(hwVerNumbType_t hwVerNumb)
{
    m_hwVerNumb = hwVerNumb;
}

void HWDriverInterface::splitUpdateString(QString &updateString)
{
    const int at = updateString.lastIndexOf(QLatin1Char('@'));
    if (at < 0) {
        m_updateSetupValue = QString();
        m_updateSetupName = QString();
        return;
    }
    m_updateSetupValue = updateString.left(at);
    m_updateSetupName = updateString.mid(at + 1);
}

void HWDriverInterface::setBuzzerFreq(bool buzzerEnable, int duty_ns, int period_ns)
{
    m_buzzer->setTone(buzzerEnable, duty_ns, period_ns);
}

void HWDriverInterface::setBuzzerOnOff(bool on)
{
    m_buzzer->setOnOff(on);
}

void HWDriverInterface::setSoundSeq(soundType_t sound, int part, int time_ms, int duty_ns, int period_ns)
{
    if (sound < 0 || sound >= NumSounds || part < 0 || part >= NumSoundSteps)
        return;
    s_soundTable[sound][part] = {time_ms, duty_ns, period_ns};
}

soundSeqStep_t HWDriverInterface::soundSeqStep(soundType_t sound, int part)
{
    if (sound < 0 || sound >= NumSounds || part < 0 || part >= NumSoundSteps)
        return {0, 0, 0};
    return s_soundTable[sound][part];
}

void HWDriverInterface::initSounds()
{
}

void HWDriverInterface::playSound(soundType_t sound)
{
    if (m_soundPlaying)
        return;
    if (!m_buzzerEnabled || sound < 0 || sound >= NumSounds)
        return;
    m_soundPlaying = true;
    for (int i = 0; i < NumSoundSteps; ++i)
        m_soundSeq[i] = s_soundTable[sound][i];
    m_soundSeqIndex = 0;
    QTimer::singleShot(10, this, &HWDriverInterface::playSoundSequence);
}

void HWDriverInterface::playSoundSequence()
{
    if (m_soundSeqIndex >= NumSoundSteps) {
        m_soundPlaying = false;
        setBuzzerOnOff(false);
        return;
    }
    const soundSeqStep_t step = m_soundSeq[m_soundSeqIndex];
    if (step.time_ms == 0 && step.duty_ns == 0 && step.period_ns == 0) {
        m_soundPlaying = false;
        setBuzzerOnOff(false);
        return;
    }
    if (step.duty_ns != 0 || step.period_ns != 0)
        setBuzzerFreq(true, step.duty_ns, step.period_ns);
    else
        setBuzzerOnOff(false);
    QTimer::singleShot(qMax(0, int(step.time_ms)), this, &HWDriverInterface::playSoundSequence);
    ++m_soundSeqIndex;
}

bool HWDriverInterface::enableBuzzer(QString value)
{
    m_buzzerEnabled = value == QLatin1String("1");
    return true;
}

// createMcuInterface() is in hwdrivermcu.cpp, with the serial links (instr::mcu): only the
// programs that open the MCU link load the serial-port code. The link is deleted through its
// QObject base, whose virtual destructor reaches the link's own: this library then needs
// nothing of instr::mcu, not even the link's type information (which a checked delete through
// McuInterface * would refer to).

void HWDriverInterface::destroyMcuInterface()
{
    delete static_cast<QObject *>(m_mcuInterface);
    m_mcuInterface = nullptr;
}

void HWDriverInterface::doTschebyscheffFiltering(QVector<int> &samples)
{
    if (samples.size() != FFTAnalyzer::BlockSize)
        return;
    double sum = 0.0;
    for (int i = 2; i < FFTAnalyzer::BlockSize; ++i) {
        const double w = samples[i] * FFTAnalyzer::getTschebiCoeff(i - 2);
        sum += w;
        samples[i] = int(w + 0.5);
    }
    samples[1] = int(sum * 0.00390625);
}
