#include "hwdriverinterfacebbpowfull.h"

#include <QDebug>

HWDriverInterfaceBbpowFull::HWDriverInterfaceBbpowFull(const QString &name)
    : Kvx410DriverCore(name, ControlBit)
{
    HWDriverSetupFunctions.insert(QStringLiteral("/RANG_AUTO"), [this](const QString &v) { return setRangeAuto(v); });
    HWDriverSetupFunctions.insert(QStringLiteral("/RANG_VAL"), [this](const QString &v) { return setRangeValue(v); });
    HWDriverSetupFunctions.insert(QStringLiteral("/RANG_PRTS"), [this](const QString &v) { return setRangeParts(v); });
    HWDriverSetupFunctions.insert(QStringLiteral("/ZERO_DAC"), [this](const QString &v) { return setZeroDac(v); });
    HWDriverSetupFunctions.insert(QStringLiteral("/OFFS_CORR"),
                                  [this](const QString &v) { return setOffsetCorrection(v); });
    finishConstruction("HWDriverInterfaceBbpowFull");
}

bool HWDriverInterfaceBbpowFull::send(McuInterface::mcuCommand_t command, McuInterface::mcuParamId_t encoding,
                                      const QVector<int> &values)
{
    m_mcuParams = values;
    return sendMcuCommand(command, encoding, 1);
}

bool HWDriverInterfaceBbpowFull::setRangeAuto(const QString &value)
{
    m_autoRanging = value != QLatin1String("0");
    return send(McuInterface::POWER_METER_SET_RANGE, McuInterface::MCU_PARAM_INT8, {m_autoRanging ? 0 : 2});
}

bool HWDriverInterfaceBbpowFull::sendManualValue(McuInterface::mcuCommand_t command,
                                                 McuInterface::mcuParamId_t encoding, const QString &value)
{
    if (m_autoRanging)
        return true;
    bool ok = false;
    const int number = value.toInt(&ok, 10);
    if (!ok)
        return false;
    return send(command, encoding, {number});
}

bool HWDriverInterfaceBbpowFull::setRangeValue(const QString &value)
{
    return sendManualValue(McuInterface::POWER_METER_SET_RANGE, McuInterface::MCU_PARAM_INT8, value);
}

bool HWDriverInterfaceBbpowFull::setRangeParts(const QString &value)
{
    return sendManualValue(McuInterface::POWER_METER_SET_RANGE_PRTS, McuInterface::MCU_PARAM_INT16, value);
}

bool HWDriverInterfaceBbpowFull::setZeroDac(const QString &value)
{
    return sendManualValue(McuInterface::POWER_METER_SET_ZERO_DAC, McuInterface::MCU_PARAM_INT16, value);
}

bool HWDriverInterfaceBbpowFull::setOffsetCorrection(const QString &value)
{
    return send(McuInterface::POWER_METER_SET_OFFSET_CORR, McuInterface::MCU_PARAM_INT8,
                {value == QLatin1String("0") ? 0 : 1});
}

bool HWDriverInterfaceBbpowFull::startSampling()
{
    const bool sent = send(McuInterface::POWER_METER_START_SAMPLING, McuInterface::MCU_PARAM_NONE, {});
    if (!sent)
        qDebug() << "HWDriverInterfaceBbpowFull::startSampling() failed!";
    return sent;
}

bool HWDriverInterfaceBbpowFull::startAutoZeroMeas()
{
    qDebug() << "startAutoZeroMeas()";
    const bool sent = send(McuInterface::POWER_METER_START_AUTO_ZERO_MEAS, McuInterface::MCU_PARAM_NONE, {});
    if (!sent)
        qDebug() << "HWDriverInterfaceBbpowFull::startAutoZeroMeas() failed!";
    return sent;
}

void HWDriverInterfaceBbpowFull::selectWattage(int number)
{
    if (isMcuBusy()) {
        qDebug() << "Skip selectWattage() because MCU is busy";
        return;
    }
    if (!send(McuInterface::POWER_METER_SELECT, McuInterface::MCU_PARAM_INT8, {number}))
        qDebug() << "HWDriverInterfaceBbpowFull::selectPowerMeter() failed!";
}

void HWDriverInterfaceBbpowFull::setBelowAutoLambdaLimit(bool below)
{
    send(McuInterface::POWER_METER_CMD_S, McuInterface::MCU_PARAM_INT8, {below ? 'E' : 'A'});
}

void HWDriverInterfaceBbpowFull::setCalibrationParameters(int or1, int or2, int or3, int or4, int or5, int adcMin,
                                                          int adcMax, int zeroDac)
{
    m_calValues = {or1, or2, or3, or4, or5, adcMin, adcMax, zeroDac};
}

void HWDriverInterfaceBbpowFull::sendCalibrationToMcu()
{
    send(McuInterface::POWER_METER_INIT, McuInterface::MCU_PARAM_NONE, {});
    send(McuInterface::POWER_METER_CMD_O, McuInterface::MCU_PARAM_INT32, m_calValues.mid(0, 5));
    send(McuInterface::POWER_METER_CMD_T, McuInterface::MCU_PARAM_INT32, m_calValues.mid(5, 2));
    send(McuInterface::POWER_METER_SET_ZERO_DAC, McuInterface::MCU_PARAM_INT16, {m_calValues.at(7)});
}

double HWDriverInterfaceBbpowFull::getTmp75Temperature()
{
    if (!send(McuInterface::TMP75_SENSOR_TEMP, McuInterface::MCU_PARAM_NONE, {})) {
        qDebug() << "Sending TMP75_SENSOR_TEMP failed!";
        return -50.0;
    }
    const int first = m_mcuInterface->m_McuResult.value(0);
    if (!m_mcuInterface->m_McuAck) {
        qDebug() << "TMP75_SENSOR_TEMP responds with NACK. Error code: " << first;
        return -50.0;
    }
    return first / 10.0;
}

int HWDriverInterfaceBbpowFull::readAutoZero()
{
    if (!send(McuInterface::POWER_METER_READ_AUTO_ZERO, McuInterface::MCU_PARAM_NONE, {})) {
        qDebug() << "Sending McuInterface::POWER_METER_READ_AUTO_ZERO failed!";
        return -1;
    }
    const int first = m_mcuInterface->m_McuResult.value(0);
    if (!m_mcuInterface->m_McuAck) {
        qDebug() << "McuInterface::POWER_METER_READ_AUTO_ZERO responds with NACK. Error code: " << first;
        return -1;
    }
    return first;
}

void HWDriverInterfaceBbpowFull::recoverMcuSettings()
{
    qDebug() << "Recover MCU settings.";
}

bool HWDriverInterfaceBbpowFull::sendCmdString(const QString &command, QString &reply, int timeoutMs)
{
    if (command.isEmpty() || command.size() > MaxRawCommandLength)
        return false;
    for (const QChar c : command)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    if (!m_mcuInterface || (!m_hwNotShared && !m_mcuActive))
        return false;
    // a raw line while a command waits for its answer would take that answer away
    if (isMcuBusy()) {
        qDebug() << "Raw MCU command refused: the MCU is busy.";
        return false;
    }
    return m_mcuInterface->sendCmdString(command, reply, timeoutMs);
}

bool HWDriverInterfaceBbpowFull::initHardware()
{
    if (hwVerNumb() == HW4820_7003) {
        qDebug() << "HWDriverInterfaceBbpowFull::initHardware(): getHwVerNumb() == HW4820_7003";
        m_initCommandFile = QStringLiteral("/var/tmp/initCommands2nd.txt");
    } else {
        qDebug() << "HWDriverInterfaceBbpowFull::initHardware(): getHwVerNumb() == HW4820_7002";
        m_initCommandFile = QStringLiteral("/var/tmp/initCommands.txt");
    }
    return Kvx410DriverCore::initHardware();
}
