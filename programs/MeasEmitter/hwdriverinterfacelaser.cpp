#include "hwdriverinterfacelaser.h"

#include "setupcomponentmanager.h"
#include "setupdevdata.h"

#include <QDebug>

#include <cmath>

namespace {
double watts(double dbm)
{
    return std::pow(10.0, dbm / 10.0) * 0.001;
}
}

HWDriverInterfaceLaser::HWDriverInterfaceLaser(const QString &name)
    : Kvx410DriverCore(name, ControlBit)
{
    for (int n = 1; n <= 4; ++n) {
        HWDriverSetupFunctions.insert(QStringLiteral("/SOUR_POW_WLEN") + QString::number(n),
                                      [this, n](const QString &v) { return setOutputPower(n, v); });
        HWDriverSetupFunctions.insert(QStringLiteral("/SOUR_DAC_WLEN") + QString::number(n),
                                      [this, n](const QString &v) { return setDacValue(n, v); });
        HWDriverSetupFunctions.insert(QStringLiteral("/SOUR_CURR_CAL_WLEN") + QString::number(n),
                                      [this, n](const QString &v) { return setCurrentCalibration(n, v); });
    }
    HWDriverSetupFunctions.insert(QStringLiteral("/SOUR_ENAB_LSR"), [this](const QString &v) { return setLaserEnable(v); });
    finishConstruction("HWDriverInterfaceLaser");
}

HWDriverInterfaceLaser::~HWDriverInterfaceLaser()
{
    m_node.release();
}

bool HWDriverInterfaceLaser::send(McuInterface::mcuCommand_t command, McuInterface::mcuParamId_t encoding,
                                  const QVector<int> &values, int channel)
{
    m_mcuParams = values;
    return sendMcuCommand(command, encoding, channel);
}

bool HWDriverInterfaceLaser::sendAcked(McuInterface::mcuCommand_t command, McuInterface::mcuParamId_t encoding,
                                       const QVector<int> &values, int channel)
{
    return send(command, encoding, values, channel) && m_mcuInterface && m_mcuInterface->m_McuAck;
}

QVariant HWDriverInterfaceLaser::deviceDataValue(const char *prefix, int wavelength) const
{
    SetupDevData *item = qobject_cast<SetupDevData *>(SetupComponentManager::getInstance()->getSetupItemPtr(
        QString::fromLatin1(prefix) + QString::number(wavelength)));
    return item ? item->getValue() : QVariant();
}

bool HWDriverInterfaceLaser::computeDacValue(int wavelength, const QString &powerText, int &dac)
{
    if (wavelength < 1 || wavelength > 4)
        return false;
    bool ok[5] = {};
    const int dacMax = deviceDataValue("/DEV_DATA_SOUR_DAC_MAX_WLEN", wavelength).toString().toInt(&ok[0], 10);
    const double powMax = deviceDataValue("/DEV_DATA_SOUR_POW_MAX_WLEN", wavelength).toString().toDouble(&ok[1]);
    const int dacMin = deviceDataValue("/DEV_DATA_SOUR_DAC_MIN_WLEN", wavelength).toString().toInt(&ok[2], 10);
    const double powMin = deviceDataValue("/DEV_DATA_SOUR_POW_MIN_WLEN", wavelength).toString().toDouble(&ok[3]);
    double power = powerText.toDouble(&ok[4]);
    for (bool b : ok)
        if (!b)
            return false;
    if (!std::isfinite(power) || !std::isfinite(powMax) || !std::isfinite(powMin) || watts(powMax) == watts(powMin))
        return false;
    // the laser is never driven beyond its calibrated range: power and DAC value are held in it
    power = qBound(qMin(powMin, powMax), power, qMax(powMin, powMax));
    const double exact = dacMin + (watts(power) - watts(powMin)) * double(dacMax - dacMin) / (watts(powMax) - watts(powMin));
    const long rounded = std::lround(exact);
    dac = int(qBound(long(qMin(dacMin, dacMax)), rounded, long(qMax(dacMin, dacMax))));
    return true;
}

bool HWDriverInterfaceLaser::setOutputPower(int wavelength, const QString &value)
{
    int dac = 0;
    if (!computeDacValue(wavelength, value, dac))
        return false;
    qDebug() << "The new DAC Value for wavelength " << wavelength << " is : " << dac;
    m_dacValue[wavelength] = dac;
    return send(McuInterface::LASER_SET_DAC, McuInterface::MCU_PARAM_INT16, {dac}, wavelength);
}

bool HWDriverInterfaceLaser::setLaserEnable(const QString &value)
{
    m_laserEnabled = value == QLatin1String("1");
    return true;
}

bool HWDriverInterfaceLaser::setDacValue(int wavelength, const QString &value)
{
    bool ok = false;
    const uint dac = value.toUInt(&ok, 10);
    if (!ok || wavelength < 1 || wavelength > 4)
        return false;
    return sendAcked(McuInterface::LASER_SET_DAC, McuInterface::MCU_PARAM_INT16, {int(dac)}, wavelength);
}

bool HWDriverInterfaceLaser::setCurrentCalibration(int wavelength, const QString &value)
{
    bool ok = false;
    const uint current = value.toUInt(&ok, 10);
    if (!ok || wavelength < 1 || wavelength > 4)
        return false;
    return send(McuInterface::LASER_CMD_C, McuInterface::MCU_PARAM_INT16, {int(current)}, wavelength);
}

bool HWDriverInterfaceLaser::correctDacValue(int wavelength, double power)
{
    int dac = 0;
    if (!computeDacValue(wavelength, QString::number(power, 'g', 6), dac))
        return false;
    qDebug() << "Wavelength: " << wavelength << " / Nominal DAC value: " << m_dacValue.value(wavelength)
             << " / Current DAC value: " << dac;
    return send(McuInterface::LASER_CMD_LOWER_P, McuInterface::MCU_PARAM_INT16, {dac}, wavelength);
}

void HWDriverInterfaceLaser::setOutputBlock(const QVector<int> &block)
{
    for (int i = 0; i < 4; ++i) {
        m_outputTypes[i] = block.value(i);
        m_hwPositions[i] = block.value(4 + i);
    }
    m_outputCount = block.value(16);
}

bool HWDriverInterfaceLaser::sendCalibrationToMcu()
{
    send(McuInterface::LASER_INIT, McuInterface::MCU_PARAM_INT8, m_outputTypes.mid(2, 2), 0);
    send(McuInterface::LASER_CMD_Z, McuInterface::MCU_PARAM_INT8, m_hwPositions, 0);
    return send(McuInterface::SERIAL_LAMBDA_CMD_M, McuInterface::MCU_PARAM_INT8, {0}, 1);
}

void HWDriverInterfaceLaser::initLaser(int serialActiveTime, const QBitArray &selection, bool sendLaserStates)
{
    m_serialActiveTime = serialActiveTime;
    send(McuInterface::SERIAL_LAMBDA_CMD_T, McuInterface::MCU_PARAM_INT32, {m_serialActiveTime}, 1);
    setActiveWavelengths(selection);
    for (int n = 1; n <= servedOutputs(); ++n) {
        send(McuInterface::LASER_SET_MOD_FREQ, McuInterface::MCU_PARAM_INT32, {m_modFrequency[n]}, n);
        send(McuInterface::LASER_SET_DAC, McuInterface::MCU_PARAM_INT16, {m_dacValue[n]}, n);
        if (sendLaserStates)
            send(McuInterface::LASER_SET_OUTPUT, McuInterface::MCU_PARAM_INT8, {m_outputState[n]}, n);
    }
}

bool HWDriverInterfaceLaser::switchSerialSequence(bool on)
{
    m_sequenceOn = on;
    return sendAcked(McuInterface::SERIAL_LAMBDA_SET_OUTPUT, McuInterface::MCU_PARAM_INT8, {on ? 'E' : 'A'}, 1);
}

bool HWDriverInterfaceLaser::switchLaser(int laser, bool on)
{
    const int state = on ? 'E' : 'A';
    if (laser < 1) {
        for (int n = 1; n <= servedOutputs(); ++n)
            m_outputState[n] = state;
        laser = 0;
    } else if (laser <= 4) {
        m_outputState[laser] = state;
    } else {
        return false;
    }
    return sendAcked(McuInterface::LASER_SET_OUTPUT, McuInterface::MCU_PARAM_INT8, {state}, laser);
}

void HWDriverInterfaceLaser::setAutoLambdaFrequency(double frequency)
{
    for (int n = 1; n <= servedOutputs(); ++n) {
        double f = frequency;
        if (frequency < 0)
            f = deviceDataValue("/DEV_DATA_SOUR_AUTO_LMBD_FREQ_WLEN", n).toDouble();
        if (!std::isfinite(f))
            f = 0.0;
        m_modFrequency[n] = int(std::trunc(f * 10.0));
        send(McuInterface::LASER_SET_MOD_FREQ, McuInterface::MCU_PARAM_INT32, {m_modFrequency[n]}, n);
    }
}

int HWDriverInterfaceLaser::readActiveSerialLambda()
{
    m_mcuParams.clear();
    if (!sendMcuCommand(McuInterface::SERIAL_LAMBDA_READ_ACTIVE_WAVELENGTH, McuInterface::MCU_PARAM_NONE, 1)) {
        qDebug() << "Sending SERIAL_LAMBDA_READ_ACTIVE_WAVELENGTH failed!";
        return 0;
    }
    const int first = m_mcuInterface->m_McuResult.value(0);
    if (!m_mcuInterface->m_McuAck) {
        qDebug() << "SERIAL_LAMBDA_READ_ACTIVE_WAVELENGTH responds with NACK. Error code: " << first;
        return 0;
    }
    return first;
}

void HWDriverInterfaceLaser::readLaserMeasurement(QVector<int> &values)
{
    if (sendAcked(McuInterface::LASER_CMD_M, McuInterface::MCU_PARAM_NONE, {}, 0))
        values = m_mcuInterface->m_McuResult;
}

bool HWDriverInterfaceLaser::startSampling()
{
    const bool sent = send(McuInterface::POWER_METER_START_SAMPLING_C, McuInterface::MCU_PARAM_NONE, {}, 1);
    if (!sent)
        qDebug() << "HWDriverInterfaceLaser::startSampling() failed!";
    return sent;
}

void HWDriverInterfaceLaser::recoverMcuSettings()
{
    qDebug() << "Recover MCU settings.";
    send(McuInterface::SERIAL_LAMBDA_SET_OUTPUT, McuInterface::MCU_PARAM_INT8, {'A'}, 1);
    send(McuInterface::SERIAL_LAMBDA_CMD_M, McuInterface::MCU_PARAM_INT8, {0}, 1);
    send(McuInterface::SERIAL_LAMBDA_CMD_T, McuInterface::MCU_PARAM_INT32, {m_serialActiveTime}, 1);
    for (int p = 0; p < 4; ++p)
        qDebug() << "Selection at position: " << p << " : " << m_wavelengthFlags.at(p);
    send(McuInterface::SERIAL_LAMBDA_SET_SELECTION, McuInterface::MCU_PARAM_INT8, m_wavelengthFlags, 1);
    for (int n = 1; n <= servedOutputs(); ++n) {
        send(McuInterface::LASER_SET_MOD_FREQ, McuInterface::MCU_PARAM_INT32, {m_modFrequency[n]}, n);
        send(McuInterface::LASER_SET_DAC, McuInterface::MCU_PARAM_INT16, {m_dacValue[n]}, n);
        if (!m_sequenceOn)
            send(McuInterface::LASER_SET_OUTPUT, McuInterface::MCU_PARAM_INT8,
                 {m_laserEnabled && m_outputState[n] == 'E' ? 'E' : 'A'}, n);
    }
    if (m_sequenceOn)
        send(McuInterface::SERIAL_LAMBDA_SET_OUTPUT, McuInterface::MCU_PARAM_INT8, {'E'}, 1);
}

bool HWDriverInterfaceLaser::sendCmdString(const QString &command, QString &reply, int timeoutMs)
{
    if (!m_mcuInterface)
        return false;
    return m_mcuInterface->sendCmdString(command, reply, timeoutMs);
}
