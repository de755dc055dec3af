#ifndef HWDRIVERINTERFACENGPON2_H
#define HWDRIVERINTERFACENGPON2_H

#include "devicenode.h"
#include "hwdriverinterface.h"

#include <QHash>
#include <QVector>

#include <functional>

// The driver object of the meters on the five-channel meter head (/dev/xgpon_drv): setting
// changes arrive as "<value>@<setup path>" and go through a table keyed by setup path to the
// kernel driver's requests (automatic range, range and enable per channel); the raw ADC block
// comes through a table keyed by result name. It loads the head's device-data block, keeps the
// holder name the meters share, and offers the blocking sampling request for the worker thread,
// which travels on a node of its own so that the main thread's requests never wait behind it.
class HWDriverInterfaceNgpon2 : public HWDriverInterface
{
    Q_OBJECT

public:
    using SetupFunction = std::function<bool(const QString &)>;
    using ResultFunction = std::function<QList<QVariant>()>;
    static constexpr int Channels = 5;

    explicit HWDriverInterfaceNgpon2(QString name, QString className = QStringLiteral("HWDriverInterfaceNgpon2"));
    ~HWDriverInterfaceNgpon2() override;

    bool updateSettings(QString updateString) override;
    QList<QVariant> getRawResult(QString resultName) override;
    void setDeviceData() override;

    bool setAutoRange(const QString &value);
    bool setRange(int wavelength, const QString &value);
    bool enableMeasWlen(unsigned wavelength, const QString &value);
    // Range 1, ADC value 1, ..., range 5, ADC value 5; an ADC value of 0 or below counts as 1.
    // Empty when the block could not be read.
    QList<QVariant> readAdcValWlenAll();
    // Ranges and ADC values of the last cycle into the ten elements of `values` (range of
    // channel i at 2i - 2, its ADC value at 2i - 1). False when the block could not be read
    // (the vector is left as it was) or `values` has fewer than ten elements.
    bool readSampleValues(QVector<int> &values);

    QString getActiveApp();
    void setActiveApp(const QString &name);
    bool hasHardwareAccess() const { return hwAccess; }

    // Blocks until the head has completed a sampling cycle; -1 when the request failed (the
    // simulated node gives up after its reply time-out).
    int sampleAdcValues();
    int startMeasurement();
    int stopMeasurement();
    int enterStandby();
    int leaveStandby();

    int fd() const { return driverFd; }

protected:
    // `setupTableName` begins the line that counts the setup functions.
    HWDriverInterfaceNgpon2(QString name, QString className, QString setupTableName);

private:
    int request(unsigned long code, void *arg = nullptr);

    QString m_className;
    QHash<QString, SetupFunction> HWDriverSetupFunctions;
    QHash<QString, ResultFunction> HWDriverResultFunctions;
    int driverFd = -1;
    bool hwAccess = false;
    quint8 measEnable[Channels] = {0, 0, 0, 0, 0};
    DeviceNode m_node;
    DeviceNode m_sampleNode;
};

#endif
