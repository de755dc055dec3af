#ifndef HWDRIVERINTERFACEPDA12TEST_H
#define HWDRIVERINTERFACEPDA12TEST_H

#include "mpodriverbase.h"

// Calibration of the photodiode array as the MCU takes it: ADC limits and the four range offsets
// of each fiber, fiber-major.
struct Pda12CalibrationBlock
{
    quint32 adcMin = 0;
    quint32 adcMax = 0;
    qint32 offset[12][4] = {};
};
static_assert(sizeof(Pda12CalibrationBlock) == 200, "the calibration block is 200 bytes");

// The photodiode-array test's driver on the MPO driver base (receiver side): automatic and fixed
// ranges, the calibration download ending in an echo, the offset-range measurement and the
// photodiode test with their result requests. Every MCU answer reaches the application as a list
// of the response key and its values ("NACK" when the MCU refused or did not answer).
class HWDriverInterfacePda12Test : public MpoDriverBase
{
    Q_OBJECT

public:
    explicit HWDriverInterfacePda12Test(const QString &name);

    void initHardware();
    void setActiveApplication(const QString &name) { setActiveApp(name); }
    void setCalibrationBlock(const Pda12CalibrationBlock &block) { m_calibrationBlock = block; }
    void sendCalibrationData();
    bool setAutoRange(const QString &value);
    bool setFiberRange(int fiber, const QString &value);
    // Each answers whether the MCU link took the request (sent or queued).
    bool startOffsetRangeMeasurement();
    bool requestOffsetRanges();
    bool startPdaTest();
    bool requestPdaTestResults();
    bool resumeMcuLink();

    bool autoRangeActive() const { return m_autoRangeActive; }

private:
    bool m_autoRangeActive = true;
    Pda12CalibrationBlock m_calibrationBlock;
};

#endif
