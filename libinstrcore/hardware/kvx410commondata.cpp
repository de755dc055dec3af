#include "kvx410commondata.h"

#include "devdatamgr.h"

namespace {

QByteArray seriesKey(const char *firstKey, int number)
{
    QByteArray key(firstKey);
    key.chop(1);
    return key + QByteArray::number(number);
}

QByteArray prefixedKey(const char *prefix, int number)
{
    return QByteArray(prefix) + QByteArray::number(number);
}

template<typename T> void resizeTo(QVector<T> &values, int n)
{
    if (values.size() != n)
        values.resize(n);
}

} // namespace

Kvx410CommonData::Kvx410CommonData(DevDataMgr *deviceData, DevDataMgr *calibrationData)
    : m_deviceData(deviceData)
    , m_calibrationData(calibrationData)
{
}

Kvx410CommonData::~Kvx410CommonData() = default;

void Kvx410CommonData::getAdcRangingValues(const char *key1, const char *key2, int &value1, int &value2)
{
    value1 = m_calibrationData->getValue(key1).toInt();
    value2 = m_calibrationData->getValue(key2).toInt();
}

void Kvx410CommonData::getWavelengthLimits(const char *key1, const char *key2, int &low, int &high)
{
    low = m_calibrationData->getValue(key1).toInt();
    high = m_calibrationData->getValue(key2).toInt();
}

void Kvx410CommonData::getPowerLevelLimits(const char *key1, const char *key2, double &low, double &high)
{
    low = m_calibrationData->getValue(key1).toDouble();
    high = m_calibrationData->getValue(key2).toDouble();
}

void Kvx410CommonData::getAutoLambdaDetectionLimit(const char *key, double &limit)
{
    limit = m_calibrationData->getValue(key).toDouble();
}

void Kvx410CommonData::getZeroDacValue(const char *key, int &value)
{
    value = m_calibrationData->getValue(key).toInt();
}

void Kvx410CommonData::getSourWlenNumb(const char *key, int &value)
{
    value = m_deviceData->getValue(key).toInt();
}

void Kvx410CommonData::getModeTypeOutputs(const char *key1, const char *key2, int &value1, int &value2)
{
    value1 = m_deviceData->getValue(key1).toInt();
    value2 = m_deviceData->getValue(key2).toInt();
}

void Kvx410CommonData::getDualOutputMode(const char *key1, const char *key2, bool &dual)
{
    const int v1 = m_deviceData->getValue(key1).toInt();
    const int v2 = m_deviceData->getValue(key2).toInt();
    dual = v1 == 2 && v2 == 4;
}

void Kvx410CommonData::getOutputAssignement(const char *key1, const char *key2, int &value1, int &value2)
{
    value1 = m_deviceData->getValue(key1).toInt();
    value2 = m_deviceData->getValue(key2).toInt();
}

void Kvx410CommonData::getNumberOfOutputs(const char *key, int &value)
{
    value = m_deviceData->getValue(key).toInt();
}

void Kvx410CommonData::getMlfCorrectionValues(const char *key, QVector<double> &values)
{
    resizeTo(values, 8);
    for (int i = 1; i <= 8; ++i) {
        const double v = m_calibrationData->getValue(seriesKey(key, i).constData()).toDouble();
        values[i - 1] = v == 0.0 ? 1.0 : v;
    }
}

void Kvx410CommonData::getGainRangeValues(const char *key, QVector<double> &values)
{
    resizeTo(values, 5);
    for (int i = 1; i <= 5; ++i)
        values[i - 1] = m_calibrationData->getValue(seriesKey(key, i).constData()).toDouble();
}

void Kvx410CommonData::getOffsetRangeValues(const char *key, QVector<int> &values)
{
    resizeTo(values, 5);
    for (int i = 1; i <= 5; ++i)
        values[i - 1] = m_calibrationData->getValue(seriesKey(key, i).constData()).toInt();
}

void Kvx410CommonData::getHardwarePositionWlen(const char *key, QVector<int> &values)
{
    resizeTo(values, 4);
    for (int i = 1; i <= 4; ++i)
        values[i - 1] = m_deviceData->getValue(seriesKey(key, i).constData()).toInt();
}

void Kvx410CommonData::getoutputTypeHwPosition(const char *key, QVector<int> &values)
{
    resizeTo(values, 4);
    for (int i = 1; i <= 4; ++i)
        values[i - 1] = m_deviceData->getValue(seriesKey(key, i).constData()).toInt();
}

void Kvx410CommonData::getDacValLimits(const char *lowKey, const char *highKey, QVector<double> &low,
                                       QVector<double> &high)
{
    resizeTo(low, 4);
    resizeTo(high, 4);
    for (int i = 1; i <= 4; ++i) {
        low[i - 1] = m_deviceData->getValue(seriesKey(lowKey, i).constData()).toInt();
        high[i - 1] = m_deviceData->getValue(seriesKey(highKey, i).constData()).toInt();
    }
}

void Kvx410CommonData::getOutputLevelLimits(const char *lowKey, const char *highKey, QVector<double> &low,
                                            QVector<double> &high)
{
    getDacValLimits(lowKey, highKey, low, high);
}

void Kvx410CommonData::getEmitterWavelength(const char *prefix, QVector<QVariant> &values)
{
    resizeTo(values, 4);
    for (int i = 1; i <= 4; ++i)
        values[i - 1] = m_deviceData->getValue(prefixedKey(prefix, i).constData());
}

void Kvx410CommonData::getCalibWlenMap(const char *wavelengthPrefix, const char *valuePrefix, QMap<int, double> &map)
{
    map.clear();
    for (int i = 1; i <= 20; ++i) {
        const int wavelength = m_calibrationData->getValue(prefixedKey(wavelengthPrefix, i).constData()).toInt();
        if (wavelength > 0)
            map.insert(wavelength, m_calibrationData->getValue(prefixedKey(valuePrefix, i).constData()).toDouble());
    }
}
