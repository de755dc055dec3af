#include "hwdriverinterfacengpon2.h"

#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "xgponioctl.h"

#include <QDebug>
#include <QtEndian>

#include <cerrno>
#include <cstring>

namespace {
const char *const nodePath = "/dev/xgpon_drv";

// Number of gain ranges of each channel in the device-data block.
int rangeCount(int channel)
{
    return (channel == 1 || channel == 4) ? 4 : 3;
}
} // namespace

HWDriverInterfaceNgpon2::HWDriverInterfaceNgpon2(QString name, QString className)
    : HWDriverInterfaceNgpon2(name, className, className)
{
}

HWDriverInterfaceNgpon2::HWDriverInterfaceNgpon2(QString name, QString className, QString setupTableName)
    : HWDriverInterface(name)
    , m_className(className)
    , m_node(QString::fromLatin1(nodePath))
    , m_sampleNode(QString::fromLatin1(nodePath))
{
    HWDriverResultFunctions.insert(QStringLiteral("adcValWlenAll"), [this] { return readAdcValWlenAll(); });
    HWDriverSetupFunctions.insert(QStringLiteral("/RANG_AUTO"), [this](const QString &v) { return setAutoRange(v); });
    for (int n = 1; n <= Channels; ++n)
        HWDriverSetupFunctions.insert(QStringLiteral("/RANG_VAL_WLEN%1").arg(n),
                                      [this, n](const QString &v) { return setRange(n, v); });
    for (unsigned n = 1; n <= Channels; ++n)
        HWDriverSetupFunctions.insert(QStringLiteral("/ENAB_MEAS_WLEN%1").arg(n),
                                      [this, n](const QString &v) { return enableMeasWlen(n, v); });

    qDebug().noquote() << QStringLiteral("%1::HWDriverSetupFunctions contains %2 entries.")
                              .arg(setupTableName).arg(HWDriverSetupFunctions.size());
    for (auto it = HWDriverSetupFunctions.constBegin(); it != HWDriverSetupFunctions.constEnd(); ++it)
        qDebug().noquote() << QStringLiteral("    Setup: \"%1\"").arg(it.key());
    qDebug().noquote() << QStringLiteral("%1::HWDriverResultFunctions contains %2 entries.")
                              .arg(m_className).arg(HWDriverResultFunctions.size());
    for (auto it = HWDriverResultFunctions.constBegin(); it != HWDriverResultFunctions.constEnd(); ++it)
        qDebug().noquote() << QStringLiteral("    Result: \"%1\"").arg(it.key());

    if (m_node.open() && m_sampleNode.open())
        driverFd = m_node.handle();
    else
        qCritical().noquote() << QStringLiteral("Error on opening Linux device driver \"%1\"").arg(QString::fromLatin1(nodePath));
}

HWDriverInterfaceNgpon2::~HWDriverInterfaceNgpon2()
{
    stopMeasurement();
    m_sampleNode.close();
    m_node.close();
    driverFd = -1;
    HWDriverSetupFunctions.clear();
    HWDriverResultFunctions.clear();
}

int HWDriverInterfaceNgpon2::request(unsigned long code, void *arg)
{
    return m_node.ioctl(code, arg);
}

bool HWDriverInterfaceNgpon2::updateSettings(QString updateString)
{
    splitUpdateString(updateString);
    if (HWDriverSetupFunctions.isEmpty())
        return true;
    const auto it = HWDriverSetupFunctions.constFind(m_updateSetupName);
    if (it == HWDriverSetupFunctions.constEnd())
        return true;
    return it.value()(m_updateSetupValue);
}

QList<QVariant> HWDriverInterfaceNgpon2::getRawResult(QString resultName)
{
    const auto it = HWDriverResultFunctions.constFind(resultName);
    if (it == HWDriverResultFunctions.constEnd())
        return QList<QVariant>();
    return it.value()();
}

bool HWDriverInterfaceNgpon2::setAutoRange(const QString &value)
{
    if (!hwAccess) {
        qDebug().noquote() << m_className + QStringLiteral(" unable to access hardware");
        return false;
    }
    quint8 on = value == QLatin1String("0") ? 0 : 1;
    request(XGPON_IOC_SET_AUTO_RANGE, &on);
    return true;
}

bool HWDriverInterfaceNgpon2::setRange(int wavelength, const QString &value)
{
    qDebug().noquote() << QStringLiteral("WLEN: %1 RANGE: \"%2\"").arg(wavelength).arg(value);
    if (!hwAccess) {
        qDebug().noquote() << m_className + QStringLiteral(" unable to access hardware");
        return false;
    }
    bool ok = false;
    const int range = value.toInt(&ok, 10);
    if (!ok) {
        qDebug().noquote() << QStringLiteral("%1::setRange() unable to convert \"%2\" for wavelength %3")
                                  .arg(m_className, value).arg(wavelength);
        return false;
    }
    char arg[8];
    qToLittleEndian<qint32>(wavelength, arg);
    qToLittleEndian<qint32>(range, arg + 4);
    request(XGPON_IOC_SET_RANGE, arg);
    return true;
}

bool HWDriverInterfaceNgpon2::enableMeasWlen(unsigned wavelength, const QString &value)
{
    if (wavelength < 1 || wavelength > Channels) {
        qDebug().noquote() << QStringLiteral(" Invalid wavelength: %1").arg(wavelength);
        return false;
    }
    bool result = true;
    if (value == QLatin1String("1")) {
        measEnable[wavelength - 1] = 1;
    } else {
        measEnable[wavelength - 1] = 0;
        result = value == QLatin1String("0");
    }
    request(XGPON_IOC_ENABLE_MEAS, measEnable);
    return result;
}

QList<QVariant> HWDriverInterfaceNgpon2::readAdcValWlenAll()
{
    char block[40];
    std::memset(block, 0, sizeof(block));
    if (request(XGPON_IOC_READ_ADC_ALL, block) < 0) {
        // A failed read has no ranges: the cycle has no readings (the caller checks the size).
        qDebug().noquote() << QStringLiteral("(ERR) %1::readAdcValWlenAll(): %2").arg(m_className, QString::fromLocal8Bit(std::strerror(errno)));
        return QList<QVariant>();
    }
    QList<QVariant> list;
    for (int n = 0; n < Channels; ++n) {
        const qint32 range = qFromLittleEndian<qint32>(block + 8 * n);
        const qint32 adc = qFromLittleEndian<qint32>(block + 8 * n + 4);
        list << QVariant(int(range)) << QVariant(int(adc <= 0 ? 1 : adc));
    }
    return list;
}

bool HWDriverInterfaceNgpon2::readSampleValues(QVector<int> &values)
{
    if (values.size() < 2 * Channels)
        return false;
    char block[40];
    if (request(XGPON_IOC_READ_SAMPLE_VALUES, block) < 0)
        return false;
    for (int i = 1; i <= Channels; ++i) {
        values[2 * i - 2] = qFromLittleEndian<qint32>(block + 4 * (i - 1));
        values[2 * i - 1] = qFromLittleEndian<qint32>(block + 20 + 4 * (i - 1));
    }
    return true;
}

void HWDriverInterfaceNgpon2::setDeviceData()
{
    QByteArray block(160, '\0');
    int errors = 0;
    auto field = [&](const QString &path, bool &ok) {
        auto *setup = qobject_cast<SetupDevData *>(SetupComponentManager::getInstance()->getSetupItemPtr(path));
        ok = false;
        return setup ? setup->getValue().toInt(&ok) : 0;
    };
    for (int n = 1; n <= Channels; ++n) {
        char *record = block.data() + 32 * (n - 1);
        for (int x = 1; x <= 4; ++x) {
            bool ok = false;
            const int v = field(QStringLiteral("/DEV_DATA_OR%1_WLEN%2").arg(x).arg(n), ok);
            if (ok)
                qToLittleEndian<qint32>(v, record + 8 + 4 * (x - 1));
            else
                ++errors;
        }
        qToLittleEndian<qint32>(rangeCount(n), record + 24);
        record[28] = 1;
    }
    for (int n = 1; n <= Channels; ++n) {
        char *record = block.data() + 32 * (n - 1);
        bool ok = false;
        const int adcMin = field(QStringLiteral("/DEV_DATA_ADC_MIN_WLEN%1").arg(n), ok);
        if (ok)
            qToLittleEndian<qint32>(adcMin, record);
        else
            ++errors;
        const int adcMax = field(QStringLiteral("/DEV_DATA_ADC_MAX_WLEN%1").arg(n), ok);
        if (ok)
            qToLittleEndian<qint32>(adcMax, record + 4);
        else
            ++errors;
    }
    if (errors != 0)
        qDebug().noquote() << QStringLiteral("%1::setDeviceData() detected %2 errors.").arg(m_className).arg(errors);
    request(XGPON_IOC_SET_DEVICE_DATA, block.data());
}

QString HWDriverInterfaceNgpon2::getActiveApp()
{
    char name[33];
    std::memset(name, 0, sizeof(name));
    if (request(XGPON_IOC_GET_ACTIVE_APP, name) < 0)
        return QString();
    return QString::fromLatin1(name, int(qstrnlen(name, 32)));
}

void HWDriverInterfaceNgpon2::setActiveApp(const QString &name)
{
    hwAccess = !name.isEmpty();
    char field[32];
    std::memset(field, 0, sizeof(field));
    const QByteArray latin = name.toLatin1().left(31);
    std::memcpy(field, latin.constData(), size_t(latin.size()));
    request(XGPON_IOC_SET_ACTIVE_APP, field);
}

int HWDriverInterfaceNgpon2::sampleAdcValues()
{
    const int rc = m_sampleNode.ioctl(XGPON_IOC_SAMPLE);
    if (rc < 0 && errno == ETIMEDOUT) {
        // An answer that comes after all must not be taken for the next cycle's.
        m_sampleNode.close();
        m_sampleNode.open();
    }
    return rc;
}

int HWDriverInterfaceNgpon2::startMeasurement()
{
    return request(XGPON_IOC_START_MEAS);
}

int HWDriverInterfaceNgpon2::stopMeasurement()
{
    return request(XGPON_IOC_STOP_MEAS);
}

int HWDriverInterfaceNgpon2::enterStandby()
{
    return request(XGPON_IOC_ENTER_STANDBY);
}

int HWDriverInterfaceNgpon2::leaveStandby()
{
    return request(XGPON_IOC_LEAVE_STANDBY);
}
