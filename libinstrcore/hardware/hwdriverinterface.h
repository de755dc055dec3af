#ifndef HWDRIVERINTERFACE_H
#define HWDRIVERINTERFACE_H

#include "instrcore_export.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

class BuzzerDriver;
class McuInterface;

// Sound number, 0 to 10.
typedef int soundType_t;

// Hardware version variant of the instrument.
enum hwVerNumbType_t { HW4820_7002 = 0, HW4820_7003 = 1 };

// One step of a sound sequence. duty_ns = period_ns = 0 is a pause; all three 0 ends the sequence.
struct soundSeqStep_t
{
    qint32 time_ms;
    qint32 duty_ns;
    qint32 period_ns;
};

// Base of the hardware driver of a measurement process. Setup components hand every accepted
// change to updateSettings() as the text "<value>@<setup name>". The base plays the buzzer's
// sound sequences, owns the MCU link when the driver asks for one, and weights MCU sample blocks
// with the Chebyshev window.
class INSTRCORE_EXPORT HWDriverInterface : public QObject
{
    Q_OBJECT

public:
    static constexpr int NumSounds = 11;
    static constexpr int NumSoundSteps = 25;

    explicit HWDriverInterface(const QString &name);
    ~HWDriverInterface() override;

    // Applies one setting to the hardware; answers whether it was applied.
    virtual bool updateSettings(QString updateString) = 0;
    // Raw values of one result, by result name.
    virtual QList<QVariant> getRawResult(QString resultName) = 0;
    // Loads the device and calibration data the driver needs.
    virtual void setDeviceData() = 0;
    virtual void setAppInitDone();
    virtual void setHwVerNumb(hwVerNumbType_t hwVerNumb);

    // Splits "<value>@<setup name>" into m_updateSetupValue and m_updateSetupName. Setup names
    // never hold an "@", so the split is made at the last one and a value may contain "@".
    // Without an "@" both parts become null strings.
    void splitUpdateString(QString &updateString);

    // The buzzer.
    void setBuzzerFreq(bool buzzerEnable, int duty_ns, int period_ns);
    void setBuzzerOnOff(bool on);
    static void setSoundSeq(soundType_t sound, int part, int time_ms, int duty_ns, int period_ns);
    static soundSeqStep_t soundSeqStep(soundType_t sound, int part);
    void initSounds();
    void playSound(soundType_t sound);
    // Handler of /TONE_ENAB: "1" enables the buzzer, any other text disables it.
    bool enableBuzzer(QString value);

    // The MCU link on ttymxc1.
    bool createMcuInterface(QString initCmdFileName);
    void destroyMcuInterface();
    McuInterface *mcuInterface() const { return m_mcuInterface; }

    // Weights the 256 samples of an MCU block in place; sample 1 becomes the weighted mean.
    void doTschebyscheffFiltering(QVector<int> &samples);

    QString driverName() const { return m_driverName; }
    QString updateSetupName() const { return m_updateSetupName; }
    QString updateSetupValue() const { return m_updateSetupValue; }
    bool isSoundPlaying() const { return m_soundPlaying; }
    bool isBuzzerEnabled() const { return m_buzzerEnabled; }
    bool isAppInitDone() const { return m_appInitDone; }
    hwVerNumbType_t hwVerNumb() const { return m_hwVerNumb; }
    int buzzerFd() const { return m_buzzerFd; }

public slots:
    void playSoundSequence();

protected:
    soundSeqStep_t m_soundSeq[NumSoundSteps];
    hwVerNumbType_t m_hwVerNumb = HW4820_7002;
    QString m_updateSetupName;
    QString m_updateSetupValue;
    QString m_driverName;
    bool m_buzzerEnabled = false;
    bool m_soundPlaying = false;
    int m_soundSeqIndex = 0;
    int m_buzzerFd = -1;
    bool m_appInitDone = false;
    McuInterface *m_mcuInterface = nullptr;

private:
    std::unique_ptr<BuzzerDriver> m_buzzer;
};

#endif
