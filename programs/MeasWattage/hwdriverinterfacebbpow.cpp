#include "hwdriverinterfacebbpow.h"

#include "bbpowioctl.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"

#include <QDebug>

#include <cstring>

namespace {
const char *const nodePath = "/dev/bbpow_drv";

QVariant devDataValue(const QString &path)
{
    auto *setup = qobject_cast<SetupDevData *>(SetupComponentManager::getInstance()->getSetupItemPtr(path));
    return setup ? setup->getValue() : QVariant();
}
} // namespace

HWDriverInterfaceBbPow::HWDriverInterfaceBbPow(QString name)
    : HWDriverInterface(name)
    , m_node(QString::fromLatin1(nodePath))
{
    HWDriverResultFunctions.insert(QStringLiteral("adcVal"), &HWDriverInterfaceBbPow::getAdcValue);
    HWDriverSetupFunctions.insert(QStringLiteral("/RANG_AUTO"), &HWDriverInterfaceBbPow::setRangeAuto);
    HWDriverSetupFunctions.insert(QStringLiteral("/RANG_VAL"), &HWDriverInterfaceBbPow::setRangeWlen);
    HWDriverSetupFunctions.insert(QStringLiteral("/MUX_PATH_SEL"), &HWDriverInterfaceBbPow::setMuxPath);

    qDebug().noquote() << QStringLiteral("HWDriverInterfaceBbPow::HWDriverSetupFunctions contains %1 entries.")
                              .arg(HWDriverSetupFunctions.size());
    for (auto it = HWDriverSetupFunctions.constBegin(); it != HWDriverSetupFunctions.constEnd(); ++it)
        qDebug().noquote() << QStringLiteral("    Setup: \"%1\"").arg(it.key());
    qDebug().noquote() << QStringLiteral("HWDriverInterfaceBbPow::HWDriverResultFunctions contains %1 entries.")
                              .arg(HWDriverResultFunctions.size());
    for (auto it = HWDriverResultFunctions.constBegin(); it != HWDriverResultFunctions.constEnd(); ++it)
        qDebug().noquote() << QStringLiteral("    Result: \"%1\"").arg(it.key());

    if (m_node.open())
        driverFd = m_node.handle();
    else
        qDebug().noquote() << QStringLiteral("---> Error on opening Linux device driver ") + QString::fromLatin1(nodePath);
}

HWDriverInterfaceBbPow::~HWDriverInterfaceBbPow()
{
    request(BBPOW_IOC_CLOSE);
    m_node.close();
    driverFd = -1;
    HWDriverSetupFunctions.clear();
    HWDriverResultFunctions.clear();
    calibrationMap.clear();
}

int HWDriverInterfaceBbPow::request(unsigned long code, void *arg)
{
    return m_node.ioctl(code, arg);
}

bool HWDriverInterfaceBbPow::updateSettings(QString updateString)
{
    splitUpdateString(updateString);
    const auto it = HWDriverSetupFunctions.constFind(m_updateSetupName);
    if (HWDriverSetupFunctions.isEmpty() || it == HWDriverSetupFunctions.constEnd())
        return true;
    return (this->*it.value())(m_updateSetupValue);
}

QList<QVariant> HWDriverInterfaceBbPow::getRawResult(QString resultName)
{
    const auto it = HWDriverResultFunctions.constFind(resultName);
    if (it == HWDriverResultFunctions.constEnd())
        return QList<QVariant>();
    return (this->*it.value())();
}

bool HWDriverInterfaceBbPow::setRangeAuto(QString value)
{
    if (!hwAccessAllowed) {
        qDebug().noquote() << "HWDriverInterfaceBbpow unable to access hardware";
        return false;
    }
    quint8 byte = value == QLatin1String("0") ? 0 : 1;
    request(BBPOW_IOC_SET_RANGE_AUTO, &byte);
    return true;
}

bool HWDriverInterfaceBbPow::setIntegerRequest(unsigned long code, const QString &value, const char *handlerName)
{
    if (!hwAccessAllowed) {
        qDebug().noquote() << "HWDriverInterfaceBbPow unable to access hardware";
        return false;
    }
    bool ok = false;
    qint32 number = value.trimmed().toInt(&ok, 10);
    if (!ok) {
        qDebug().noquote() << QStringLiteral("HWDriverInterfaceBbpow::%1() unable to convert \"%2\"")
                                  .arg(QString::fromLatin1(handlerName), value);
        return false;
    }
    request(code, &number);
    return true;
}

bool HWDriverInterfaceBbPow::setRangeWlen(QString value)
{
    return setIntegerRequest(BBPOW_IOC_SET_RANGE, value, "setRangeWlen");
}

bool HWDriverInterfaceBbPow::setMuxPath(QString value)
{
    return setIntegerRequest(BBPOW_IOC_SET_MUX_PATH, value, "setMuxPath");
}

QList<QVariant> HWDriverInterfaceBbPow::getAdcValue()
{
    qint32 words[2] = {0, 0};
    request(BBPOW_IOC_GET_ADC_VALUE, words);
    return {QVariant(int(words[0])), QVariant(int(qMax(words[1], qint32(1))))};
}

void HWDriverInterfaceBbPow::readRangeAdcValues(QVector<int> &values)
{
    qint32 words[2] = {0, 0};
    request(BBPOW_IOC_READ_RANGE_ADC, words);
    if (values.size() < 2)
        values.resize(2);
    values[0] = words[0];
    values[1] = words[1];
}

int HWDriverInterfaceBbPow::hwUpdateResults() { return request(BBPOW_IOC_UPDATE_RESULTS); }
int HWDriverInterfaceBbPow::hwMeasInit() { return request(BBPOW_IOC_MEAS_INIT); }
int HWDriverInterfaceBbPow::hwPrepareToStandby() { return request(BBPOW_IOC_STANDBY); }
int HWDriverInterfaceBbPow::hwResumeFromStandby() { return request(BBPOW_IOC_RESUME); }

QString HWDriverInterfaceBbPow::getActiveApp()
{
    char field[BbPowHolderFieldSize + 1];
    std::memset(field, 0, sizeof field);
    request(BBPOW_IOC_GET_ACTIVE_APP, field);
    return QString::fromLatin1(field);
}

void HWDriverInterfaceBbPow::setActiveApp(QString name)
{
    hwAccessAllowed = !name.isEmpty();
    char field[BbPowHolderFieldSize];
    std::memset(field, 0, sizeof field);
    const QByteArray latin = name.toLatin1().left(BbPowHolderFieldSize - 1);
    std::memcpy(field, latin.constData(), size_t(latin.size()));
    request(BBPOW_IOC_SET_ACTIVE_APP, field);
}

qint32 HWDriverInterfaceBbPow::getToneFrequency()
{
    qint32 tone = 0;
    request(BBPOW_IOC_GET_TONE, &tone);
    return tone;
}

quint8 HWDriverInterfaceBbPow::getHwVariantFlag()
{
    quint8 flag = 0;
    request(BBPOW_IOC_GET_HW_VARIANT, &flag);
    return flag;
}

void HWDriverInterfaceBbPow::setDeviceData()
{
    calibrationMap.clear();
    for (int i = 1; i <= 15; ++i) {
        const QString wlText = devDataValue(QStringLiteral("/DEV_DATA_CAL_WLEN%1").arg(i)).toString();
        const double acf = devDataValue(QStringLiteral("/DEV_DATA_ACF_WLEN%1").arg(i)).toDouble();
        bool ok = false;
        const int wl = wlText.toInt(&ok, 10);
        if (ok && wl > 0)
            calibrationMap[wl] = acf;
    }
    if (calibrationMap.isEmpty()) {
        qCritical().noquote() << "BBPOW calaibration map is empty!";
    } else {
        calWlMin = calibrationMap.firstKey();
        calWlMax = calibrationMap.lastKey();
        qDebug().noquote() << "--- Calibration Map ---";
        for (auto it = calibrationMap.constBegin(); it != calibrationMap.constEnd(); ++it)
            qDebug().noquote() << QStringLiteral("%1 nm / %2 dBm").arg(it.key()).arg(it.value());
        qDebug().noquote() << QStringLiteral("Number of elements: %1.").arg(calibrationMap.size());
    }
    int broken = 0;
    for (int k = 1; k <= 4; ++k) {
        offsetRange[k - 1] = devDataValue(QStringLiteral("/DEV_DATA_OR%1").arg(k)).toInt();
        qDebug().noquote() << QStringLiteral("Offset Range%1: %2").arg(k).arg(offsetRange[k - 1]);
        if ((k < 4 && offsetRange[k - 1] == 0) || (k == 4 && offsetRange[k - 1] != 0))
            ++broken;
    }
    if (broken > 0)
        qDebug().noquote() << "Please check DEV_DATA_ORx_ entries!";
    adcMin = devDataValue(QStringLiteral("/DEV_DATA_ADC_MIN")).toInt();
    qDebug().noquote() << "Minimal ADC value: " << adcMin;
    adcMax = devDataValue(QStringLiteral("/DEV_DATA_ADC_MAX")).toInt();
    qDebug().noquote() << "Maximal ADC VAlue: " << adcMax;

    BbPowDeviceBlock block;
    block.adcMin = adcMin;
    block.adcMax = adcMax;
    for (int k = 0; k < 4; ++k)
        block.offsetRange[k] = offsetRange[k];
    block.rangeCount = 3;
    block.reserved = 0;
    request(BBPOW_IOC_SET_DEV_DATA, &block);
}

double HWDriverInterfaceBbPow::getCalibrationValue(int wavelength) const
{
    if (calibrationMap.isEmpty())
        return 0.0;
    const auto exact = calibrationMap.constFind(wavelength);
    if (exact != calibrationMap.constEnd())
        return exact.value();
    if (calibrationMap.size() == 1) {
        qWarning().noquote() << "BBPOW calibration map has only one entry!";
        return calibrationMap.first();
    }
    QMap<int, double>::const_iterator a, b;
    if (wavelength < calWlMin) {
        a = calibrationMap.constBegin();
        b = std::next(a);
    } else if (wavelength > calWlMax) {
        b = std::prev(calibrationMap.constEnd());
        a = std::prev(b);
    } else {
        b = calibrationMap.upperBound(wavelength);
        a = std::prev(b);
    }
    return a.value() + double(wavelength - a.key()) * (b.value() - a.value()) / double(b.key() - a.key());
}
