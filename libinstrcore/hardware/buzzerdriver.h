#ifndef BUZZERDRIVER_H
#define BUZZERDRIVER_H

#include "devicenode.h"
#include "instrcore_export.h"

// The buzzer's kernel driver behind /dev/buzzer_drv: a tone of a given high time and period,
// and switching the buzzer off.
class INSTRCORE_EXPORT BuzzerDriver
{
public:
    static constexpr unsigned long SetToneRequest = 0x400C6305; // write, 'c', 5, 12 bytes
    static constexpr unsigned long SwitchRequest = 0x40016306;  // write, 'c', 6, 1 byte

    explicit BuzzerDriver(const QString &instrumentPath = QStringLiteral("/dev/buzzer_drv"));

    bool open() { return m_node.open(); }
    int handle() const { return m_node.handle(); }
    QString path() const { return m_node.path(); }

    bool setTone(bool buzzerEnable, int duty_ns, int period_ns);
    bool setOnOff(bool on);

private:
    DeviceNode m_node;
};

#endif
