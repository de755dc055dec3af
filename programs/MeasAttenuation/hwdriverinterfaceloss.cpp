#include "hwdriverinterfaceloss.h"

#include <QDebug>

HWDriverInterfaceLoss::HWDriverInterfaceLoss(const QString &name)
    : Kvx410DriverCore(name, ControlBit)
{
    finishConstruction("HWDriverInterfaceLoss");
}

bool HWDriverInterfaceLoss::send(McuInterface::mcuCommand_t command, McuInterface::mcuParamId_t encoding,
                                 const QVector<int> &values, int channel)
{
    m_mcuParams = values;
    return sendMcuCommand(command, encoding, channel);
}

void HWDriverInterfaceLoss::setCalibrationParameters(int or1, int or2, int or3, int or4, int or5, int adcMin,
                                                     int adcMax, int zeroDac, QVector<int> outputBlock)
{
    m_calValues = {or1, or2, or3, or4, or5, adcMin, adcMax, zeroDac};
    outputBlock.resize(17);
    m_outputBlock = outputBlock;
}

void HWDriverInterfaceLoss::sendLaserOutputs()
{
    const int count = qBound(0, m_outputBlock.at(16), 4);
    for (int n = 1; n <= count; ++n) {
        send(McuInterface::LASER_SET_MOD_FREQ, McuInterface::MCU_PARAM_INT32, {0}, n);
        send(McuInterface::LASER_SET_DAC, McuInterface::MCU_PARAM_INT16, {m_outputBlock.at(11 + n)}, n);
    }
}

bool HWDriverInterfaceLoss::sendCalibrationToMcu()
{
    send(McuInterface::POWER_METER_INIT, McuInterface::MCU_PARAM_NONE, {});
    send(McuInterface::POWER_METER_CMD_O, McuInterface::MCU_PARAM_INT32, m_calValues.mid(0, 5));
    send(McuInterface::POWER_METER_CMD_T, McuInterface::MCU_PARAM_INT32, m_calValues.mid(5, 2));
    send(McuInterface::POWER_METER_SET_ZERO_DAC, McuInterface::MCU_PARAM_INT16, {m_calValues.at(7)});
    send(McuInterface::POWER_METER_SET_OFFSET_CORR, McuInterface::MCU_PARAM_INT8, {1});
    send(McuInterface::POWER_METER_SET_RANGE, McuInterface::MCU_PARAM_INT8, {0});
    send(McuInterface::LASER_INIT, McuInterface::MCU_PARAM_INT8, m_outputBlock.mid(2, 2), 0);
    send(McuInterface::LASER_CMD_Z, McuInterface::MCU_PARAM_INT8, m_outputBlock.mid(4, 4), 0);
    sendLaserOutputs();
    send(McuInterface::SERIAL_LAMBDA_CMD_M, McuInterface::MCU_PARAM_INT8, {1});
    return send(McuInterface::LOSS_INIT, McuInterface::MCU_PARAM_NONE, {});
}

bool HWDriverInterfaceLoss::recoverMcuSettings()
{
    qDebug() << "Recover MCU settings.";
    send(McuInterface::SERIAL_LAMBDA_SET_OUTPUT, McuInterface::MCU_PARAM_INT8, {'A'});
    send(McuInterface::SERIAL_LAMBDA_CMD_M, McuInterface::MCU_PARAM_INT8, {1});
    send(McuInterface::SERIAL_LAMBDA_CMD_T, McuInterface::MCU_PARAM_INT32, {m_serialActiveTime});
    send(McuInterface::SERIAL_LAMBDA_SET_SELECTION, McuInterface::MCU_PARAM_INT8, m_wavelengthFlags);
    sendLaserOutputs();
    return send(McuInterface::SERIAL_LAMBDA_SET_OUTPUT, McuInterface::MCU_PARAM_INT8, {m_laserState});
}

bool HWDriverInterfaceLoss::initLaser(int serialActiveTime, const QBitArray &selection, bool sourceOn)
{
    m_serialActiveTime = serialActiveTime;
    send(McuInterface::SERIAL_LAMBDA_CMD_T, McuInterface::MCU_PARAM_INT32, {m_serialActiveTime});
    setActiveWavelengths(selection);
    const int outputs = qBound(0, m_outputBlock.at(16), 4);
    for (int n = 1; n <= outputs; ++n)
        send(McuInterface::LASER_SET_DAC, McuInterface::MCU_PARAM_INT16, {m_outputBlock.at(11 + n)}, n);
    return switchLaser(sourceOn);
}

bool HWDriverInterfaceLoss::switchLaser(bool on)
{
    m_laserState = on ? 'E' : 'A';
    if (!send(McuInterface::SERIAL_LAMBDA_SET_OUTPUT, McuInterface::MCU_PARAM_INT8, {m_laserState}))
        return false;
    return m_mcuInterface && m_mcuInterface->m_McuAck;
}

bool HWDriverInterfaceLoss::startLossMeasSequence()
{
    const bool sent = send(McuInterface::LOSS_START_MEAS_SEQUENCE, McuInterface::MCU_PARAM_NONE, {});
    if (!sent)
        qDebug() << "startLossMeasSequence() failed!";
    return sent;
}

bool HWDriverInterfaceLoss::startAutoZeroMeas()
{
    qDebug() << "startAutoZeroMeas()";
    const bool sent = send(McuInterface::POWER_METER_START_AUTO_ZERO_MEAS, McuInterface::MCU_PARAM_NONE, {});
    if (!sent)
        qDebug() << "startAutoZeroMeas() failed!";
    return sent;
}

int HWDriverInterfaceLoss::readAutoZero()
{
    m_mcuParams.clear();
    if (!sendMcuCommand(McuInterface::POWER_METER_READ_AUTO_ZERO, McuInterface::MCU_PARAM_NONE, 1)) {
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
