#include "hwdriverinterfacesystem.h"

#include "devicenode.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "sysfs.h"
#include "systemtime.h"

#include <QDebug>
#include <QThread>

#include <cstring>

namespace {
const char *const usbDevice = "/sys/bus/platform/devices/wyx-usb/";
const char *const backlight = "/sys/class/leds/lcd-backlight/brightness";

QString setupText(const char *path)
{
    SetupComponent *c = SetupComponentManager::getInstance()->getSetupItemPtr(QString::fromLatin1(path));
    auto *devData = qobject_cast<SetupDevData *>(c);
    return devData ? devData->getString() : QString();
}
} // namespace

HWDriverInterfaceSystem::HWDriverInterfaceSystem(const QString &name)
    : HWDriverInterface(name)
    , m_systemDriver(new DeviceNode(QStringLiteral("/dev/system_drv")))
{
    HWDriverSetupFunctions.insert(QStringLiteral("/DISP_BRGH"), &HWDriverInterfaceSystem::setDisplayBrightness);
    HWDriverSetupFunctions.insert(QStringLiteral("/USB_MODE"), &HWDriverInterfaceSystem::setUsbMode);

    qDebug() << "HWDriverInterfaceSystem::HWDriverSetupFunctions contains " << HWDriverSetupFunctions.size()
             << " entries.";
    for (auto it = HWDriverSetupFunctions.constBegin(); it != HWDriverSetupFunctions.constEnd(); ++it)
        qDebug() << "    Setup: " << it.key();
    qDebug() << "HWDriverInterfaceSystem::HWDriverResultFunctions contains " << HWDriverResultFunctions.size()
             << " entries.";
    for (auto it = HWDriverResultFunctions.constBegin(); it != HWDriverResultFunctions.constEnd(); ++it)
        qDebug() << "    Result: " << it.key();

    if (!m_systemDriver->open())
        qCritical() << "Error on opening Linux device driver " << "/dev/system_drv";
}

HWDriverInterfaceSystem::~HWDriverInterfaceSystem()
{
    m_systemDriver->close();
    HWDriverSetupFunctions.clear();
    HWDriverResultFunctions.clear();
}

bool HWDriverInterfaceSystem::updateSettings(QString updateString)
{
    if (!updateString.contains(QLatin1Char('@')))
        return true;
    splitUpdateString(updateString);
    const auto it = HWDriverSetupFunctions.constFind(m_updateSetupName);
    if (it == HWDriverSetupFunctions.constEnd())
        return true;
    return (this->*(it.value()))(m_updateSetupValue);
}

QList<QVariant> HWDriverInterfaceSystem::getRawResult(QString resultName)
{
    const auto it = HWDriverResultFunctions.constFind(resultName);
    if (it == HWDriverResultFunctions.constEnd())
        return QList<QVariant>();
    return (this->*(it.value()))();
}

void HWDriverInterfaceSystem::sendIdentityText(quint32 request, const QString &text)
{
    if (text.size() > 29)
        return;
    char buffer[30];
    std::memset(buffer, 0, sizeof(buffer));
    const QByteArray latin = text.toLatin1();
    std::memcpy(buffer, latin.constData(), size_t(latin.size()));
    m_systemDriver->ioctl(request, buffer);
}

void HWDriverInterfaceSystem::setDeviceData()
{
    sendIdentityText(SetHwVersion, setupText("/DEV_DATA_HW_VER_NUMB"));
    sendIdentityText(SetInstNumber, setupText("/DEV_DATA_INST_NUMB"));
    quint32 revision = setupText("/DEV_DATA_INST_REV").toUInt();
    m_systemDriver->ioctl(SetInstRevision, &revision);
}

void HWDriverInterfaceSystem::setAppInitDone()
{
    HWDriverInterface::setAppInitDone();
}

bool HWDriverInterfaceSystem::setDisplayBrightness(QString percent)
{
    bool ok = false;
    const double value = percent.toDouble(&ok);
    if (!ok)
        return false;
    const int level = int(value / 100.0 * 255.0);
    if (!Sysfs::write(QString::fromLatin1(backlight), QByteArray::number(level)))
        return false;
    qDebug() << "Display brightness set to: " << QString::number(level);
    return true;
}

void HWDriverInterfaceSystem::setHostPorts(const char *state)
{
    for (int port = 1; port <= 3; ++port)
        Sysfs::write(QString::fromLatin1(usbDevice) + QStringLiteral("host%1_state").arg(port), QByteArray(state));
}

bool HWDriverInterfaceSystem::setUsbMode(QString mode)
{
    static const QHash<QString, QByteArray> modes{{QStringLiteral("Off"), "off"},
                                                 {QStringLiteral("Normal"), "normal"},
                                                 {QStringLiteral("Hub"), "hub"},
                                                 {QStringLiteral("Highspeed"), "hs_host"}};
    const auto it = modes.constFind(mode);
    if (it == modes.constEnd())
        return false;
    // A system process started again on a running instrument finds the hosts in this mode
    // already, their ports switched as the programs that use them need them (a microscope's
    // probe on): they stay so. The first start finds no mode set; the start-up's completion and
    // a change of the mode switch the ports as always.
    if (!m_appInitDone && Sysfs::readLine(QString::fromLatin1(usbDevice) + QStringLiteral("mode")) == QLatin1String(it.value())) {
        qDebug() << "USB mode" << mode << "is set already: the host ports stay as they are";
        return true;
    }
    setHostPorts("disable");
    Sysfs::write(QString::fromLatin1(usbDevice) + QStringLiteral("mode"), it.value());
    SystemTime::sleep(200);
    if (m_appInitDone && it.value() != "off")
        setHostPorts("enable");
    return true;
}
