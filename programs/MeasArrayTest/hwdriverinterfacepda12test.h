#ifndef HWDRIVERINTERFACEPDA12TEST_H
#define HWDRIVERINTERFACEPDA12TEST_H

#include "devicenode.h"
#include "hwdriverinterface.h"

#include <QHash>
#include <QVariant>

#include <functional>

class MpoMcuInterface;

// Calibration of the photodiode array as the MCU takes it: ADC limits and the four range offsets
// of each fiber, fiber-major.
struct Pda12CalibrationBlock
{
    quint32 adcMin = 0;
    quint32 adcMax = 0;
    qint32 offset[12][4] = {};
};
static_assert(sizeof(Pda12CalibrationBlock) == 200, "the calibration block is 200 bytes");

// The photodiode-array test's driver: the MPO platform's kernel driver node and the MPO MCU as
// receiver. Requests become MCU commands; every answer goes to the application as a list of the
// response key and its values ("NACK" in place of the key when the MCU refused or did not answer).
class HWDriverInterfacePda12Test : public HWDriverInterface
{
    Q_OBJECT

public:
    explicit HWDriverInterfacePda12Test(const QString &name);
    ~HWDriverInterfacePda12Test() override;

    bool updateSettings(QString updateString) override;
    QList<QVariant> getRawResult(QString resultName) override;
    void setDeviceData() override {}

    void initHardware();
    void setActiveApplication(const QString &name);
    void setCalibrationBlock(const Pda12CalibrationBlock &block) { m_calibrationBlock = block; }
    void sendCalibrationData();
    bool setAutoRange(const QString &value);
    bool setFiberRange(int fiber, const QString &value);
    void startOffsetRangeMeasurement();
    void requestOffsetRanges();
    void startPdaTest();
    void requestPdaTestResults();
    bool resumeMcuLink();

    bool autoRangeActive() const { return m_autoRangeActive; }
    MpoMcuInterface *mcuLink() const { return m_mcuLink; }

public slots:
    void suspendForRst() {}
    void evaluateAtomicCommandResponse(QString key);

signals:
    void atomicResultAvailable(QList<QVariant> response);
    void triggerCommandFinished(QString header);

private:
    bool send(int command, uchar objectId, const QVector<int> &params = {});

    QHash<QString, std::function<bool(const QString &)>> HWDriverSetupFunctions;
    QHash<QString, std::function<QList<QVariant>()>> HWDriverResultFunctions;
    bool m_autoRangeActive = true;
    Pda12CalibrationBlock m_calibrationBlock;
    MpoMcuInterface *m_mcuLink = nullptr;
    DeviceNode m_node;
};

#endif
