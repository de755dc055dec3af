#ifndef KVX410COMMONDATA_H
#define KVX410COMMONDATA_H

#include "instrcore_export.h"

#include <QMap>
#include <QVariant>
#include <QVector>

class DevDataMgr;

// Typed access to the device and calibration values that the drivers of the power-meter and
// light-source platform need. Holds no values itself: every getter reads through the two
// device-data managers, which belong to the caller and must outlive this object.
class INSTRCORE_EXPORT Kvx410CommonData
{
public:
    Kvx410CommonData(DevDataMgr *deviceData, DevDataMgr *calibrationData);
    ~Kvx410CommonData();

    void getAdcRangingValues(const char *key1, const char *key2, int &value1, int &value2);
    void getWavelengthLimits(const char *key1, const char *key2, int &low, int &high);
    void getPowerLevelLimits(const char *key1, const char *key2, double &low, double &high);
    void getAutoLambdaDetectionLimit(const char *key, double &limit);
    void getZeroDacValue(const char *key, int &value);
    void getSourWlenNumb(const char *key, int &value);
    void getModeTypeOutputs(const char *key1, const char *key2, int &value1, int &value2);
    void getDualOutputMode(const char *key1, const char *key2, bool &dual);
    void getOutputAssignement(const char *key1, const char *key2, int &value1, int &value2);
    void getNumberOfOutputs(const char *key, int &value);

    // Numbered series: the last character of `key` is replaced by the element numbers 1..N.
    void getMlfCorrectionValues(const char *key, QVector<double> &values);
    void getGainRangeValues(const char *key, QVector<double> &values);
    void getOffsetRangeValues(const char *key, QVector<int> &values);
    void getHardwarePositionWlen(const char *key, QVector<int> &values);
    void getoutputTypeHwPosition(const char *key, QVector<int> &values);
    void getDacValLimits(const char *lowKey, const char *highKey, QVector<double> &low, QVector<double> &high);
    void getOutputLevelLimits(const char *lowKey, const char *highKey, QVector<double> &low,
                              QVector<double> &high);

    // Prefixed series: the element numbers 1..N are appended to the prefix.
    void getEmitterWavelength(const char *prefix, QVector<QVariant> &values);
    void getCalibWlenMap(const char *wavelengthPrefix, const char *valuePrefix, QMap<int, double> &map);

private:
    DevDataMgr *m_deviceData;
    DevDataMgr *m_calibrationData;
};

#endif
