#ifndef HWDRIVERINTERFACEMFSPOL_H
#define HWDRIVERINTERFACEMFSPOL_H

#include "mpodriverbase.h"

// The hardware driver of the MPO laser source (the polarity source MFSPOL; the plain MPO source
// MPOSOURCE takes it as HWDriverInterfaceMpoSource): the shared MPO driver node and MCU link on
// the transmitter side, the source's outputs and selection on the I/O expander, the source's MCU
// commands, and the setup handlers of the operation points and output powers.
class HWDriverInterfaceMfsPol : public MpoDriverBase
{
    Q_OBJECT
public:
    explicit HWDriverInterfaceMfsPol(const QString &name);

    void initHardware() { initMpoHardware(); }

    bool isHardwareReady() { return (readDriverStatus() & 0x2) != 0; }
    void selectLaserLedSource1(int selection);
    void setLaserLedOutputControl(int control);
    // Switches the output of source 1 or 2 (any other number: 2) on the I/O expander: bits 0/1 for
    // the singlemode, bits 2/3 for the multimode output; the other output of that source is off.
    void setLaserOutput(int source, bool on, bool multimode);

    // MCU commands of the source side; each answers whether the command was sent or queued.
    bool requestMcuTemperature();
    bool requestMcuInit();
    bool requestMcuSuspend();
    bool sendMcuCommand14(const QString &value);
    bool requestTiaInputValues();
    bool selectTiaInputChannel(int channel);
    bool sendMcuCommand33(int value);
    bool setModulationFrequency(uchar source, double hz);
    bool selectSourceFiber(int fiber);
    bool sendMcuCommand36(int value);
    bool sendMcuCommand37(int value);

    // Service access to the source board's chips by name ("PCF8574", "AD5258_1/2",
    // "MCP4728_1/2", "DAC7571", exact). Read: the value, false for an unknown or unreadable
    // device. Write: `Done`, `UnknownDevice`, or `BadValue` for a text that is no decimal number
    // or lies outside the chip's range (nothing is written then).
    enum I2cWrite { Done, UnknownDevice, BadValue };
    bool readI2cDevice(const QString &device, int &value);
    I2cWrite writeI2cDevice(const QString &device, const QString &text);

protected:
    HWDriverInterfaceMfsPol(const QString &name, const QString &className, const QString &mcuAppId,
                            SourceValues values);
    // Whether control 0 (all outputs off) is logged as unknown.
    bool m_zeroControlUnknown = true;
};

// The same driver under the plain MPO source's names.
class HWDriverInterfaceMpoSource : public HWDriverInterfaceMfsPol
{
    Q_OBJECT
public:
    explicit HWDriverInterfaceMpoSource(const QString &name)
        : HWDriverInterfaceMfsPol(name, QStringLiteral("HWDriverInterfaceMpoSource"), QStringLiteral("MPOSOURCE"),
                                  RunningOnly)
    {
    }
};

#endif
