#ifndef HWDRIVERINTERFACESYSTEM_H
#define HWDRIVERINTERFACESYSTEM_H

#include "hwdriverinterface.h"

#include <QHash>
#include <QList>
#include <QVariant>

#include <memory>

class DeviceNode;

// Hardware driver of the system process: the system board's kernel driver (which receives the
// instrument's identity), the LCD backlight and the USB host controller's mode and port power.
// The buzzer is the base's. Setups reach it as "<value>@<setup path>".
class HWDriverInterfaceSystem : public HWDriverInterface
{
    Q_OBJECT

public:
    // ioctl requests of /dev/system_drv (magic 's', writes only).
    static constexpr quint32 SetInstRevision = 0x40047300;
    static constexpr quint32 SetHwVersion = 0x401E7301;
    static constexpr quint32 SetInstNumber = 0x401E7302;

    explicit HWDriverInterfaceSystem(const QString &name);
    ~HWDriverInterfaceSystem() override;

    bool updateSettings(QString updateString) override;
    QList<QVariant> getRawResult(QString resultName) override;
    void setDeviceData() override;
    void setAppInitDone() override;

    // Backlight in percent ("0" darkens the display).
    bool setDisplayBrightness(QString percent);
    // "Off", "Normal", "Hub" or "Highspeed".
    bool setUsbMode(QString mode);

private:
    typedef bool (HWDriverInterfaceSystem::*SetupFunction)(QString);
    typedef QList<QVariant> (HWDriverInterfaceSystem::*ResultFunction)();

    void sendIdentityText(quint32 request, const QString &text);
    void setHostPorts(const char *state);

    QHash<QString, SetupFunction> HWDriverSetupFunctions;
    QHash<QString, ResultFunction> HWDriverResultFunctions;
    std::unique_ptr<DeviceNode> m_systemDriver;
};

#endif
