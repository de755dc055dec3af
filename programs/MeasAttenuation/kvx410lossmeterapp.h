#ifndef KVX410LOSSMETERAPP_H
#define KVX410LOSSMETERAPP_H

#include "componentsfwd.h"
#include "kvx410meterapp.h"

#include <QList>
#include <QString>
#include <QVariant>

// What the two meters of the platform that drive its source and measure what comes back (the
// loss meter and the return-loss meter) hold alike: four wavelength channels, referencing and
// automatic zero timing, and the settings and results of the source, the references, the pass
// limits and the powers per channel. Each program creates them under its own names and adds its
// own hardware and results.
class Kvx410LossMeterApp : public Kvx410MeterApp
{
public:
    static constexpr int Channels = 4;
    static constexpr int ReferencingAnswers = 14;
    static constexpr int AutoZeroIntervalMs = 300000;
    static constexpr int StartupPollMs = 137;
    // A zeroing whose dark-offset answer does not come back within this time is asked for again.
    static constexpr int DarkOffsetTimeoutMs = 5000;

    using Kvx410MeterApp::Kvx410MeterApp;

protected:
    // The automatic zero: the tick stops while the MCU measures the dark offset, and starts again
    // with its answer; a refused answer, or none within DarkOffsetTimeoutMs, lets measuring go on
    // and asks for the zeroing again at the next dark cycle. The program creates the watch with
    // its other timers and passes the MCU's answer on.
    void createDarkOffsetWatch();
    void performAutoZero();
    void darkOffsetAnswered(bool ok);
    void darkOffsetFailed();
    // The program's part of it: the MCU command, the restart of its input averaging, and whether
    // measuring may go on after a failed zeroing (not while the optics are another program's).
    virtual void requestDarkOffset() = 0;
    virtual void resetInputAveraging() = 0;
    virtual bool mayResumeAfterFailedZero() const { return !m_suspended; }

    QTimer *m_darkOffsetWatch = nullptr;
    SetupBoolMeasStat *m_absToRefBusy = nullptr;
    SetupArrayItem *m_sourWlen = nullptr;
    SetupMapItem *m_wlenTblRef = nullptr;
    SetupMapItem *m_wlenTblLmt = nullptr;
    SetupEnum *m_measMode = nullptr;
    SetupDouble *m_powRef[Channels] = {};
    SetupDouble *m_thrsPass[Channels] = {};
    SetupInt *m_sourWlenNumb = nullptr;
    SetupInt *m_sourEnabWlenNumb = nullptr;
    SetupBool *m_sourEnabLsr = nullptr;
    SetupDouble *m_sourPow[Channels] = {};

    ResultDouble *m_mcuTemp = nullptr;
    ResultDouble *m_powDbm[Channels] = {};
    ResultPower *m_powWatt[Channels] = {};
    ResultEnum *m_thrsEval[Channels] = {};
    ResultIntArray *m_rangAdcVal = nullptr;
    ResultInt *m_zeroDacAct = nullptr;

    // What the result files of one storing hold, taken when it starts.
    struct StorageSnapshot
    {
        int wavelengths[Channels] = {};
        QString measMode;
        double references[Channels] = {};
        double thresholds[Channels] = {};
        QList<QVariant> dbm[Channels];
        QList<QVariant> db[Channels];
        QList<QVariant> watt[Channels];
        QList<QVariant> verdict[Channels];
        int valueCount = 0;
        int verdictCount = 0;
    } m_snapshot;
    bool m_storingInProgress = false;
};

#endif
