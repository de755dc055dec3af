#include "hwdriverinterfacepon.h"

#include "ponioctl.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"

#include <QDebug>

#include <cstring>

namespace {
const char *const nodePath = "/dev/pon_drv";

int devDataInt(const QString &path)
{
    auto *setup = qobject_cast<SetupDevData *>(SetupComponentManager::getInstance()->getSetupItemPtr(path));
    return setup ? setup->getValue().toInt() : 0;
}
} // namespace

HWDriverInterfacePon::HWDriverInterfacePon(QString name)
    : HWDriverInterface(name)
    , m_node(QString::fromLatin1(nodePath))
{
    HWDriverResultFunctions.insert(QStringLiteral("adcValWlen1"), &HWDriverInterfacePon::getAdcValWlen1);
    HWDriverResultFunctions.insert(QStringLiteral("adcValWlen2"), &HWDriverInterfacePon::getAdcValWlen2);
    HWDriverResultFunctions.insert(QStringLiteral("adcValWlen3"), &HWDriverInterfacePon::getAdcValWlen3);
    HWDriverSetupFunctions.insert(QStringLiteral("/RANG_AUTO"), &HWDriverInterfacePon::setRangeAuto);
    HWDriverSetupFunctions.insert(QStringLiteral("/RANG_VAL_WLEN1"), &HWDriverInterfacePon::setRangeWlen1);
    HWDriverSetupFunctions.insert(QStringLiteral("/RANG_VAL_WLEN2"), &HWDriverInterfacePon::setRangeWlen2);
    HWDriverSetupFunctions.insert(QStringLiteral("/RANG_VAL_WLEN3"), &HWDriverInterfacePon::setRangeWlen3);
    HWDriverSetupFunctions.insert(QStringLiteral("/MUX_PATH_SEL"), &HWDriverInterfacePon::setMuxPath);

    qDebug().noquote() << QStringLiteral("HWDriverInterfacePon::HWDriverSetupFunctions contains %1 entries.")
                              .arg(HWDriverSetupFunctions.size());
    for (auto it = HWDriverSetupFunctions.constBegin(); it != HWDriverSetupFunctions.constEnd(); ++it)
        qDebug().noquote() << "    Setup: " + it.key();
    qDebug().noquote() << QStringLiteral("HWDriverInterfacePon::HWDriverResultFunctions contains %1 entries.")
                              .arg(HWDriverResultFunctions.size());
    for (auto it = HWDriverResultFunctions.constBegin(); it != HWDriverResultFunctions.constEnd(); ++it)
        qDebug().noquote() << "    Result: " + it.key();

    if (m_node.open())
        driverFd = m_node.handle();
    else
        qCritical().noquote() << QStringLiteral("Error on opening Linux device driver ") + QString::fromLatin1(nodePath);
}

HWDriverInterfacePon::~HWDriverInterfacePon()
{
    request(PON_IOC_CLOSE);
    m_node.close();
    driverFd = -1;
    HWDriverSetupFunctions.clear();
    HWDriverResultFunctions.clear();
}

int HWDriverInterfacePon::request(unsigned long code, void *arg)
{
    return m_node.ioctl(code, arg);
}

bool HWDriverInterfacePon::updateSettings(QString updateString)
{
    splitUpdateString(updateString);
    const auto it = HWDriverSetupFunctions.constFind(m_updateSetupName);
    if (HWDriverSetupFunctions.isEmpty() || it == HWDriverSetupFunctions.constEnd())
        return true;
    return (this->*it.value())(m_updateSetupValue);
}

QList<QVariant> HWDriverInterfacePon::getRawResult(QString resultName)
{
    const auto it = HWDriverResultFunctions.constFind(resultName);
    if (it == HWDriverResultFunctions.constEnd())
        return QList<QVariant>();
    return (this->*it.value())();
}

bool HWDriverInterfacePon::setRangeAuto(QString value)
{
    if (!hwAccessAllowed) {
        qDebug().noquote() << "HWDriverInterfacePon unable to access hardware";
        return false;
    }
    quint8 on = value == QLatin1String("0") ? 0 : 1;
    request(PON_IOC_SET_RANGE_AUTO, &on);
    return true;
}

bool HWDriverInterfacePon::setRange(int wavelength, const QString &value, const char *handlerName)
{
    if (!hwAccessAllowed) {
        qDebug().noquote() << "HWDriverInterfacePon unable to access hardware";
        return false;
    }
    bool ok = false;
    const int range = value.toInt(&ok, 10);
    if (!ok) {
        qDebug().noquote() << QStringLiteral("HWDriverInterfacePon::%1() unable to convert \"%2\"")
                                  .arg(QString::fromLatin1(handlerName), value);
        return false;
    }
    qint32 arg[2] = {wavelength, range};
    request(PON_IOC_SET_RANGE, arg);
    return true;
}

bool HWDriverInterfacePon::setRangeWlen1(QString value)
{
    return setRange(1, value, "setRangeWlen1");
}

bool HWDriverInterfacePon::setRangeWlen2(QString value)
{
    return setRange(2, value, "setRangeWlen2");
}

bool HWDriverInterfacePon::setRangeWlen3(QString value)
{
    return setRange(3, value, "setRangeWlen3");
}

bool HWDriverInterfacePon::setMuxPath(QString value)
{
    if (!hwAccessAllowed) {
        qDebug().noquote() << "HWDriverInterfacePon unable to access hardware";
        return false;
    }
    bool ok = false;
    qint32 path = value.toInt(&ok, 10);
    if (!ok) {
        qDebug().noquote() << QStringLiteral("HWDriverInterfacePon::setMuxPath() unable to convert \"%1\"").arg(value);
        return false;
    }
    request(PON_IOC_SET_MUX_PATH, &path);
    return true;
}

QList<QVariant> HWDriverInterfacePon::readAdc(unsigned long code)
{
    PonAdcReading reading;
    std::memset(&reading, 0, sizeof(reading));
    if (request(code, &reading) < 0)
        std::memset(&reading, 0, sizeof(reading));
    if (reading.adcValue <= 0)
        reading.adcValue = 1;
    return {int(reading.range), int(reading.adcValue)};
}

QList<QVariant> HWDriverInterfacePon::getAdcValWlen1()
{
    return readAdc(PON_IOC_GET_ADC_WLEN1);
}

QList<QVariant> HWDriverInterfacePon::getAdcValWlen2()
{
    return readAdc(PON_IOC_GET_ADC_WLEN2);
}

QList<QVariant> HWDriverInterfacePon::getAdcValWlen3()
{
    return readAdc(PON_IOC_GET_ADC_WLEN3);
}

void HWDriverInterfacePon::getAdcValues(QVector<int> &values)
{
    PonAdcReadingAll all;
    std::memset(&all, 0, sizeof(all));
    if (request(PON_IOC_GET_ADC_ALL, &all) < 0)
        std::memset(&all, 0, sizeof(all));
    if (values.size() < 6)
        return;
    for (int n = 0; n < 3; ++n) {
        values[2 * n] = all.range[n];
        values[2 * n + 1] = all.adcValue[n];
    }
}

void HWDriverInterfacePon::setDeviceData()
{
    PonDeviceData record;
    std::memset(&record, 0, sizeof(record));
    const auto readThresholds = [](PonWlenCalib &block, int n) {
        block.or1 = devDataInt(QStringLiteral("/DEV_DATA_OR1_WLEN%1").arg(n));
        block.or2 = devDataInt(QStringLiteral("/DEV_DATA_OR2_WLEN%1").arg(n));
        block.or3 = devDataInt(QStringLiteral("/DEV_DATA_OR3_WLEN%1").arg(n));
        block.or4 = devDataInt(QStringLiteral("/DEV_DATA_OR4_WLEN%1").arg(n));
    };
    const auto threeRangeWarning = [](const PonWlenCalib &b) {
        return b.or1 == 0 || b.or2 == 0 || b.or3 == 0 || b.or4 > 0;
    };

    PonWlenCalib &w1 = record.wlen[0];
    readThresholds(w1, 1);
    w1.rangeCount = 4;
    w1.enable = 1;
    if (w1.or1 == 0 || w1.or2 == 0 || w1.or3 == 0 || w1.or4 == 0)
        qDebug().noquote() << "Please check DEV_DATA_ORx_WLEN1 entries!";

    PonWlenCalib &w2 = record.wlen[1];
    readThresholds(w2, 2);
    w2.rangeCount = 3;
    w2.enable = 1;
    if (threeRangeWarning(w2))
        qDebug().noquote() << "Please check DEV_DATA_ORx_WLEN2 entries!";

    PonWlenCalib &w3 = record.wlen[2];
    if (devDataInt(QStringLiteral("/DEV_DATA_SENS_WLEN_NUMB")) == 3) {
        readThresholds(w3, 3);
        w3.rangeCount = 3;
        w3.enable = 1;
        if (threeRangeWarning(w3))
            qDebug().noquote() << "Please check DEV_DATA_ORx_WLEN3 entries!";
    } else {
        w3.enable = 0;
    }
    for (int n = 1; n <= 3; ++n)
        record.wlen[n - 1].adcMin = devDataInt(QStringLiteral("/DEV_DATA_ADC_MIN_WLEN%1").arg(n));
    for (int n = 1; n <= 3; ++n)
        record.wlen[n - 1].adcMax = devDataInt(QStringLiteral("/DEV_DATA_ADC_MAX_WLEN%1").arg(n));
    request(PON_IOC_SET_DEV_DATA, &record);
}

void HWDriverInterfacePon::notifyMeasTick()
{
    m_node.notify(PON_IOC_MEAS_TICK);
}

void HWDriverInterfacePon::notifyMeasInit()
{
    request(PON_IOC_MEAS_INIT);
}

void HWDriverInterfacePon::notifyStandby()
{
    request(PON_IOC_STANDBY);
}

void HWDriverInterfacePon::notifyResume()
{
    request(PON_IOC_RESUME);
}

QString HWDriverInterfacePon::getActiveApp()
{
    char field[PonHolderFieldSize];
    std::memset(field, 0, sizeof(field));
    if (request(PON_IOC_GET_HOLDER, field) < 0)
        std::memset(field, 0, sizeof(field));
    return QString::fromLatin1(field, int(qstrnlen(field, sizeof(field))));
}

void HWDriverInterfacePon::setActiveApp(QString name)
{
    hwAccessAllowed = !name.isEmpty();
    char field[PonHolderFieldSize];
    std::memset(field, 0, sizeof(field));
    const QByteArray bytes = name.toLatin1().left(PonHolderFieldSize - 1);
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
    request(PON_IOC_SET_HOLDER, field);
}
