#ifndef HWDRIVERINTERFACEBBPOW_H
#define HWDRIVERINTERFACEBBPOW_H

#include "devicenode.h"
#include "hwdriverinterface.h"

#include <QHash>
#include <QMap>
#include <QVector>

// The hardware driver object of the broadband meter: setting changes arrive as
// "<value>@<setup path>" and go through a table keyed by setup path to the kernel driver's
// requests; the raw reading comes through a table keyed by result name. It keeps the holder name
// in the driver, the access flag that lets setting changes reach the head, and the calibration
// map that gives the wavelength correction.
class HWDriverInterfaceBbPow : public HWDriverInterface
{
    Q_OBJECT

public:
    typedef bool (HWDriverInterfaceBbPow::*SetupHandler)(QString);
    typedef QList<QVariant> (HWDriverInterfaceBbPow::*ResultHandler)();

    explicit HWDriverInterfaceBbPow(QString name);
    ~HWDriverInterfaceBbPow() override;

    bool updateSettings(QString updateString) override;
    QList<QVariant> getRawResult(QString resultName) override;
    // Rebuilds the calibration map from the device-data settings and sends the calibration block.
    void setDeviceData() override;
    // Wavelength correction in dB: the map's value, or the line through the two nearest (or two
    // outermost) entries; 0.0 without calibration.
    double getCalibrationValue(int wavelength) const;

    bool setRangeAuto(QString value);
    bool setRangeWlen(QString value);
    bool setMuxPath(QString value);

    // [range number, ADC value (at least 1)].
    QList<QVariant> getAdcValue();
    // The two words of the range/ADC request into elements 0 and 1 of `values`.
    void readRangeAdcValues(QVector<int> &values);
    int hwUpdateResults();
    int hwMeasInit();
    int hwPrepareToStandby();
    int hwResumeFromStandby();
    // The holder name in the driver ("" when nobody holds the head or the read failed).
    QString getActiveApp();
    // Writes the holder name; a non-empty name allows setting changes, an empty one refuses them.
    void setActiveApp(QString name);
    qint32 getToneFrequency();
    quint8 getHwVariantFlag();

    bool isHwAccessAllowed() const { return hwAccessAllowed; }
    QMap<int, double> calibration() const { return calibrationMap; }

private:
    bool setIntegerRequest(unsigned long code, const QString &value, const char *handlerName);
    int request(unsigned long code, void *arg = nullptr);

    QHash<QString, SetupHandler> HWDriverSetupFunctions;
    QHash<QString, ResultHandler> HWDriverResultFunctions;
    qint32 offsetRange[4] = {0, 0, 0, 0};
    qint32 adcMin = 0;
    qint32 adcMax = 0;
    QMap<int, double> calibrationMap;
    int calWlMin = 0;
    int calWlMax = 0;
    int driverFd = -1;
    bool hwAccessAllowed = false;
    DeviceNode m_node;
};

#endif
