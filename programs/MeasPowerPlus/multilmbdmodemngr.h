#ifndef MULTILMBDMODEMNGR_H
#define MULTILMBDMODEMNGR_H

#include "cseriallambdamanager.h"

#include <QObject>

class InputSignalProcessor;

// Turns the analysis of one measurement cycle into the wavelength picture of the broadband
// meter: tone, identification code or several wavelengths, and in multi-wavelength mode the
// levels of a serial multi-wavelength source as the sequence tracker follows it.
class MultiLmbdModeMngr : public QObject
{
    Q_OBJECT

public:
    struct multiLmbdResult_t
    {
        bool wlenDetected = false;
        int detectedWlen = -1;
        int toneFrequency = -1;
        int count = 1;
        int wavelengths[4] = {0, 0, 0, 0};
        double levels[4] = {0.0, 0.0, 0.0, 0.0};
        int activeWlen = 0;
    };

    // Cycles without a confirmed detection during which the tracker's picture is still shown.
    static constexpr int HoldOverCycles = 3;

    explicit MultiLmbdModeMngr(InputSignalProcessor *processor, QObject *parent = nullptr);
    ~MultiLmbdModeMngr() override;

    multiLmbdResult_t evaluateSignal(double level, bool autoLambda, bool multiMode, int userWavelength,
                                     bool detectedBefore);

    // Below it (dBm) the input counts as no signal.
    double signalThreshold = -45.0;

    CSerialLambdaManager *tracker() const { return m_tracker; }
    static int holdOverCounter() { return s_holdOver; }
    static void resetHoldOverCounter() { s_holdOver = 0; }

private:
    void takeMap(const QMap<int, double> &map);

    InputSignalProcessor *m_processor;
    CSerialLambdaManager *m_tracker;
    multiLmbdResult_t m_result;
    static int s_holdOver;
};

#endif
