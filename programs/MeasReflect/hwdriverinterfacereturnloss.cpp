#include "hwdriverinterfacereturnloss.h"

#include <QDebug>

HWDriverInterfaceReturnLoss::HWDriverInterfaceReturnLoss(const QString &name)
    : Kvx410DriverCore(name, ControlBit)
{
    finishConstruction("HWDriverInterfaceReturnLoss");
}

bool HWDriverInterfaceReturnLoss::send(McuInterface::mcuCommand_t command, McuInterface::mcuParamId_t encoding,
                                       const QVector<int> &values, int channel)
{
    m_mcuParams = values;
    return sendMcuCommand(command, encoding, channel);
}

void HWDriverInterfaceReturnLoss::setCalibrationParameters(int or1, int or2, int or3, const QVector<int> &group,
                                                           const QVector<int> &block)
{
    m_offsetRanges = {or1, or2, or3, group.value(0), group.value(1)};
    m_adcMin = group.value(2);
    m_adcMax = group.value(3);
    m_zeroDac = group.value(4);
    m_outputTypes = block.mid(0, 4);
    m_hwPositions = block.mid(4, 4);
    m_dacMin = block.mid(8, 4);
    m_dacMax = block.mid(12, 4);
    for (QVector<int> *v : {&m_outputTypes, &m_hwPositions, &m_dacMin, &m_dacMax})
        v->resize(4);
    // the MCU drives four outputs at most
    m_wavelengthCount = qBound(0, block.value(16), 4);
}

void HWDriverInterfaceReturnLoss::sendOutputLevels(bool withModulation)
{
    for (int n = 1; n <= m_wavelengthCount; ++n) {
        if (withModulation)
            send(McuInterface::LASER_SET_MOD_FREQ, McuInterface::MCU_PARAM_INT32, {200000}, n);
        send(McuInterface::LASER_SET_DAC, McuInterface::MCU_PARAM_INT16, {m_dacMax.at(n - 1)}, n);
    }
}

bool HWDriverInterfaceReturnLoss::sendCalibrationToMcu()
{
    send(McuInterface::POWER_METER_INIT, McuInterface::MCU_PARAM_NONE, {});
    send(McuInterface::POWER_METER_CMD_O, McuInterface::MCU_PARAM_INT32, m_offsetRanges);
    send(McuInterface::POWER_METER_CMD_T, McuInterface::MCU_PARAM_INT32, {m_adcMin, m_adcMax});
    send(McuInterface::POWER_METER_SET_ZERO_DAC, McuInterface::MCU_PARAM_INT16, {m_zeroDac});
    send(McuInterface::POWER_METER_SET_OFFSET_CORR, McuInterface::MCU_PARAM_INT8, {1});
    send(McuInterface::POWER_METER_SET_RANGE, McuInterface::MCU_PARAM_INT8, {0});
    send(McuInterface::LASER_INIT, McuInterface::MCU_PARAM_INT8, m_outputTypes.mid(2, 2), 0);
    send(McuInterface::LASER_CMD_Z, McuInterface::MCU_PARAM_INT8, m_hwPositions, 0);
    sendOutputLevels(true);
    send(McuInterface::SERIAL_LAMBDA_CMD_M, McuInterface::MCU_PARAM_INT8, {1});
    return send(McuInterface::LOSS_INIT, McuInterface::MCU_PARAM_NONE, {});
}

bool HWDriverInterfaceReturnLoss::initLaser(int serialModeTime, const QBitArray &selection, bool laserOn)
{
    m_serialModeTime = serialModeTime;
    send(McuInterface::SERIAL_LAMBDA_CMD_T, McuInterface::MCU_PARAM_INT32, {m_serialModeTime});
    setActiveWavelengths(selection);
    sendOutputLevels(false);
    return switchLaser(laserOn);
}

bool HWDriverInterfaceReturnLoss::recoverMcuSettings()
{
    qDebug() << "Recover MCU settings.";
    send(McuInterface::SERIAL_LAMBDA_SET_OUTPUT, McuInterface::MCU_PARAM_INT8, {'A'});
    send(McuInterface::SERIAL_LAMBDA_CMD_M, McuInterface::MCU_PARAM_INT8, {1});
    send(McuInterface::SERIAL_LAMBDA_CMD_T, McuInterface::MCU_PARAM_INT32, {m_serialModeTime});
    for (int i = 0; i < 4; ++i)
        qDebug() << "Selection at position: " << i << " : " << m_wavelengthFlags.value(i);
    send(McuInterface::SERIAL_LAMBDA_SET_SELECTION, McuInterface::MCU_PARAM_INT8, m_wavelengthFlags);
    sendOutputLevels(true);
    return send(McuInterface::SERIAL_LAMBDA_SET_OUTPUT, McuInterface::MCU_PARAM_INT8, {m_laserCommand});
}

bool HWDriverInterfaceReturnLoss::switchLaser(bool on)
{
    m_laserCommand = on ? 'E' : 'A';
    return send(McuInterface::SERIAL_LAMBDA_SET_OUTPUT, McuInterface::MCU_PARAM_INT8, {m_laserCommand})
        && lastAnswerAcknowledged();
}

bool HWDriverInterfaceReturnLoss::setUserCalibMode(bool on, int wavelength)
{
    if (!on)
        return recoverMcuSettings();
    // the sequence goes off; the laser command to restore later stays as it was
    bool sent = send(McuInterface::SERIAL_LAMBDA_SET_OUTPUT, McuInterface::MCU_PARAM_INT8, {'A'});
    if (wavelength >= 0 && wavelength <= 4)
        sent = selectUserCalWavelength(wavelength);
    return sent;
}

bool HWDriverInterfaceReturnLoss::selectUserCalWavelength(int n)
{
    bool sent = send(McuInterface::LASER_SET_OUTPUT, McuInterface::MCU_PARAM_INT8, {'A'}, 0);
    if (n > 0 && n <= 4)
        sent = send(McuInterface::LASER_SET_OUTPUT, McuInterface::MCU_PARAM_INT8, {'E'}, n);
    return sent;
}

bool HWDriverInterfaceReturnLoss::startReflectMeasSequence()
{
    const bool sent = send(McuInterface::LOSS_START_MEAS_SEQUENCE, McuInterface::MCU_PARAM_NONE, {});
    if (!sent)
        qDebug() << "startReflectMeasSequence() failed!";
    return sent;
}

bool HWDriverInterfaceReturnLoss::startAutoZeroMeas()
{
    qDebug() << "HWDriverInterfaceReturnLoss::startAutoZeroMeas()";
    const bool sent = send(McuInterface::POWER_METER_START_AUTO_ZERO_MEAS, McuInterface::MCU_PARAM_NONE, {});
    if (!sent)
        qDebug() << "HWDriverInterfaceReturnLoss::startAutoZeroMeas() failed!";
    return sent;
}

int HWDriverInterfaceReturnLoss::readNumber(McuInterface::mcuCommand_t command, int channel, bool whileInactive,
                                            const char *name)
{
    m_mcuParams.clear();
    const bool sent = whileInactive ? (m_mcuInterface && m_mcuInterface->sendCommand(command, McuInterface::MCU_PARAM_NONE,
                                                                                     m_mcuParams, channel))
                                    : sendMcuCommand(command, McuInterface::MCU_PARAM_NONE, channel);
    if (!sent) {
        qDebug() << (QStringLiteral("Sending McuInterface::") + QLatin1String(name) + QStringLiteral(" failed!"));
        return -1;
    }
    const int first = m_mcuInterface->m_McuResult.value(0);
    if (!m_mcuInterface->m_McuAck) {
        qDebug() << (QStringLiteral("McuInterface::") + QLatin1String(name) + QStringLiteral(" responds with NACK. Error code: "))
                 << first;
        return -1;
    }
    return first;
}

int HWDriverInterfaceReturnLoss::readAutoZeroDac()
{
    return readNumber(McuInterface::POWER_METER_READ_AUTO_ZERO, 1, false, "POWER_METER_READ_AUTO_ZERO");
}

int HWDriverInterfaceReturnLoss::getLaserOnCount()
{
    return readNumber(McuInterface::LASER_GET_LASER_ON_COUNT, 0, true, "LASER_GET_LASER_ON_COUNT");
}
