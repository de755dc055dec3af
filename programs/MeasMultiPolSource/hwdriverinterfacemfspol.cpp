#include "hwdriverinterfacemfspol.h"

#include <QDebug>

HWDriverInterfaceMfsPol::HWDriverInterfaceMfsPol(const QString &name)
    : HWDriverInterfaceMfsPol(name, QStringLiteral("HWDriverInterfaceMfsPol"), QStringLiteral("MFSPOL"), RunningOnly)
{
}

HWDriverInterfaceMfsPol::HWDriverInterfaceMfsPol(const QString &name, const QString &className,
                                                 const QString &mcuAppId, SourceValues values)
    : MpoDriverBase(name, className, mcuAppId, MpoMcuInterface::MPO_MCU_TX, values)
{
    // The four source settings: a value that is no decimal number writes nothing.
    auto handler = [this](bool power, int source) {
        return [this, power, source](const QString &text) {
            bool ok = false;
            const int value = text.toInt(&ok);
            if (ok) {
                if (power)
                    setOutputPower(unsigned(value), source);
                else
                    setOperationPoint(value, source);
            }
            return ok;
        };
    };
    addSetupFunction(QStringLiteral("/SOUR_CURR_CAL_WLEN1"), handler(false, 1));
    addSetupFunction(QStringLiteral("/SOUR_CURR_CAL_WLEN2"), handler(false, 2));
    addSetupFunction(QStringLiteral("/SOUR_DAC_WLEN1"), handler(true, 1));
    addSetupFunction(QStringLiteral("/SOUR_DAC_WLEN2"), handler(true, 2));
    logFunctionTables();
}

void HWDriverInterfaceMfsPol::selectLaserLedSource1(int selection)
{
    int port = readPcf8574() & ~0x30;
    if (selection == 0)
        port |= 0x10;
    else if (selection == 1)
        port |= 0x20;
    else if (selection != 2)
        qDebug().noquote() << "Unknown selection for Laser/LED source1:" << selection;
    writePcf8574(port);
}

void HWDriverInterfaceMfsPol::setLaserLedOutputControl(int control)
{
    int port = readPcf8574() & 0xf0;
    if (control == 1)
        port |= 0x05;
    else if (control == 2)
        port |= 0x0a;
    else if (control == 3)
        port |= 0x0f;
    else if (control != 0 || m_zeroControlUnknown)
        qDebug().noquote() << "Unknown output control for Laser/LED source1:" << control;
    writePcf8574(port);
}

bool HWDriverInterfaceMfsPol::requestMcuTemperature() { return send(0, {}, 1); }
bool HWDriverInterfaceMfsPol::requestMcuInit() { return send(1, {1}, 1); }
bool HWDriverInterfaceMfsPol::requestMcuSuspend() { return send(1, {2}, 1); }
bool HWDriverInterfaceMfsPol::sendMcuCommand14(const QString &value)
{
    return send(14, {value == QLatin1String("0") ? 0 : 1}, 0);
}
bool HWDriverInterfaceMfsPol::requestTiaInputValues() { return send(31, {}, 0); }
bool HWDriverInterfaceMfsPol::selectTiaInputChannel(int channel) { return send(32, {channel}, 0); }
bool HWDriverInterfaceMfsPol::sendMcuCommand33(int value) { return send(33, {value}, 0); }
bool HWDriverInterfaceMfsPol::setModulationFrequency(uchar source, double hz)
{
    return send(34, {int(hz * 10.0)}, source);
}
bool HWDriverInterfaceMfsPol::selectSourceFiber(int fiber) { return send(35, {fiber}, 0); }
bool HWDriverInterfaceMfsPol::sendMcuCommand36(int value) { return send(36, {value}, 0); }
bool HWDriverInterfaceMfsPol::sendMcuCommand37(int value) { return send(37, {value}, 0); }

bool HWDriverInterfaceMfsPol::readI2cDevice(const QString &device, int &value)
{
    if (device == QLatin1String("PCF8574"))
        value = readPcf8574();
    else if (device == QLatin1String("AD5258_1") || device == QLatin1String("AD5258_2"))
        value = getOperationPoint(device.endsWith(QLatin1Char('1')) ? 1 : 2);
    else if (device == QLatin1String("MCP4728_1") || device == QLatin1String("MCP4728_2"))
        value = getOutputPower(device.endsWith(QLatin1Char('1')) ? 1 : 2);
    else
        return false;
    return true;
}

HWDriverInterfaceMfsPol::I2cWrite HWDriverInterfaceMfsPol::writeI2cDevice(const QString &device, const QString &text)
{
    unsigned limit = 0;
    if (device == QLatin1String("DAC7571") || device == QLatin1String("MCP4728_1") || device == QLatin1String("MCP4728_2"))
        limit = 4095;
    else if (device == QLatin1String("PCF8574"))
        limit = 255;
    else if (device == QLatin1String("AD5258_1") || device == QLatin1String("AD5258_2"))
        limit = 63;
    else
        return UnknownDevice;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || unsigned(value) > limit)
        return BadValue;
    const int source = device.endsWith(QLatin1Char('2')) ? 2 : 1;
    if (device == QLatin1String("DAC7571"))
        setComparatorThreshold(value);
    else if (device == QLatin1String("PCF8574"))
        writePcf8574(value);
    else if (device.startsWith(QLatin1String("AD5258_")))
        setOperationPoint(value, source);
    else
        setOutputPower(unsigned(value), source);
    return Done;
}

void HWDriverInterfaceMfsPol::setLaserOutput(int source, bool on, bool multimode)
{
    int port = readPcf8574();
    if (source == 1) {
        port &= ~0x05;
        if (on)
            port |= multimode ? 0x04 : 0x01;
    } else {
        port &= ~0x0a;
        if (on)
            port |= multimode ? 0x08 : 0x02;
    }
    writePcf8574(port & 0xff);
}
