#include "hwdriverinterfacerevo1.h"

#include "fibercomminterface.h"

#include <QDebug>

HWDriverInterfaceRevo1::HWDriverInterfaceRevo1(const QString &name)
    : Kvx410DriverCore(name, ControlBit)
{
    HWDriverSetupFunctions.insert(QStringLiteral("/TONE_ENAB"), [this](const QString &value) { return enableBuzzer(value); });
    finishConstruction("HWDriverInterfaceRevo1");
}

HWDriverInterfaceRevo1::~HWDriverInterfaceRevo1()
{
    delete m_fiberComm;
}

void HWDriverInterfaceRevo1::setCalibrationParameters(const QVector<int> &offsetRanges, int adcMin, int adcMax,
                                                      int zeroDac, const QVector<int> &tail)
{
    m_offsetRanges = offsetRanges;
    m_offsetRanges.resize(5);
    m_adcMin = adcMin;
    m_adcMax = adcMax;
    m_zeroDac = zeroDac;
    m_outputTypePositions = tail.mid(0, 4);
    m_wavelengthPositions = tail.mid(4, 4);
    m_dacMin = tail.mid(8, 4);
    m_dacMax = tail.mid(12, 4);
    for (QVector<int> *v : {&m_outputTypePositions, &m_wavelengthPositions, &m_dacMin, &m_dacMax})
        v->resize(4);
    m_wavelengthCount = tail.value(16);
}

bool HWDriverInterfaceRevo1::command(McuInterface::mcuCommand_t cmd, McuInterface::mcuParamId_t encoding, int channel,
                                     const QVector<int> &values)
{
    // Only a sample block on its way keeps the MCU busy between two calls: a setting sent
    // meanwhile goes out, in order, as soon as the block has arrived, instead of being lost.
    if (isMcuBusy() || !m_deferred.isEmpty()) {
        if (m_deferred.size() >= MaxDeferredCommands) {
            qDebug() << "HWDriverInterfaceRevo1: too many MCU commands wait for the MCU, command dropped: " << cmd;
            return false;
        }
        m_deferred.append(DeferredCommand{cmd, encoding, channel, values});
        if (m_mcuInterface)
            connect(m_mcuInterface, &McuInterface::mcuIsReady, this, &HWDriverInterfaceRevo1::sendDeferredCommands,
                    Qt::UniqueConnection);
        return true;
    }
    m_mcuParams = values;
    return sendMcuCommand(cmd, encoding, channel);
}

void HWDriverInterfaceRevo1::sendDeferredCommands()
{
    while (!m_deferred.isEmpty() && !isMcuBusy()) {
        const DeferredCommand next = m_deferred.takeFirst();
        m_mcuParams = next.values;
        sendMcuCommand(next.command, next.encoding, next.channel);
    }
}

bool HWDriverInterfaceRevo1::sendCalibrationToMcu()
{
    command(McuInterface::POWER_METER_INIT, McuInterface::MCU_PARAM_NONE, 1, {});
    command(McuInterface::POWER_METER_CMD_O, McuInterface::MCU_PARAM_INT32, 1, m_offsetRanges);
    command(McuInterface::POWER_METER_CMD_T, McuInterface::MCU_PARAM_INT32, 1, {m_adcMin, m_adcMax});
    command(McuInterface::POWER_METER_SET_ZERO_DAC, McuInterface::MCU_PARAM_INT16, 1, {m_zeroDac});
    command(McuInterface::POWER_METER_SET_OFFSET_CORR, McuInterface::MCU_PARAM_INT8, 1, {1});
    command(McuInterface::POWER_METER_SELECT_RANGE, McuInterface::MCU_PARAM_INT8, 1, {0});
    command(McuInterface::LASER_INIT, McuInterface::MCU_PARAM_INT8, 0, m_outputTypePositions.mid(2, 2));
    command(McuInterface::LASER_CMD_Z, McuInterface::MCU_PARAM_INT8, 0, m_wavelengthPositions);
    return true;
}

void HWDriverInterfaceRevo1::setRtimParameters(int range, double slope, double factor, double exponent,
                                               double threshold)
{
    m_rtim.insert(range, RtimParameters{slope, factor, exponent, threshold});
}

HWDriverInterfaceRevo1::RtimParameters HWDriverInterfaceRevo1::getRtimParameters(int range) const
{
    return m_rtim.value(range);
}

bool HWDriverInterfaceRevo1::initHardware()
{
    Kvx410DriverCore::initHardware();
    if (m_mcuInterface)
        connect(m_mcuInterface, &McuInterface::mcuIsReady, this, &HWDriverInterfaceRevo1::sendDeferredCommands,
                Qt::UniqueConnection);
    setDacThreshold(4095);
    m_node.finishInit(0);
    if (!m_fiberComm)
        m_fiberComm = new FiberCommInterface(QStringLiteral("ttymxc2"), 38400, nullptr);
    return m_mcuInterface != nullptr;
}

bool HWDriverInterfaceRevo1::isHardwareSupported()
{
    quint8 supported = 0;
    return m_node.readSupported(supported) && supported != 0;
}

void HWDriverInterfaceRevo1::setControlFlag4()
{
    quint32 word = 0;
    m_node.readInitWord(word);
    m_node.writeInitWord(word | ControlBit);
}

bool HWDriverInterfaceRevo1::startSampling()
{
    if (isMcuBusy()) {
        qDebug() << "Skip startSampling() because MCU is busy";
        return false;
    }
    const bool sent = command(McuInterface::POWER_METER_START_SAMPLING, McuInterface::MCU_PARAM_NONE, 1, {});
    if (!sent)
        qDebug() << "HWDriverInterfaceRevo1::startSampling() failed!";
    return sent;
}

bool HWDriverInterfaceRevo1::startDacThrsMeas()
{
    if (isMcuBusy()) {
        qDebug() << "Skip startDacThrsMeas() because MCU is busy";
        return false;
    }
    const bool sent = command(McuInterface::POWER_METER_START_DAC_THRS_MEAS, McuInterface::MCU_PARAM_NONE, 1, {});
    if (!sent)
        qDebug() << "HWDriverInterfaceRevo1::startDacThrsMeas() failed!";
    return sent;
}

bool HWDriverInterfaceRevo1::setRange(int range)
{
    qDebug() << "-> HWDriverInterfaceRevo1 sets range to: " << range;
    if (!command(McuInterface::POWER_METER_SELECT_RANGE, McuInterface::MCU_PARAM_INT8, 1, {range})) {
        qDebug() << "HWDriverInterfaceRevo1::setRange() failed!";
        return false;
    }
    m_currentRange = range;
    return true;
}

bool HWDriverInterfaceRevo1::setDacThreshold(int value)
{
    qDebug() << "--> Set the DAC threshold value to: " << value;
    const bool sent = command(McuInterface::COMM_CMD_T, McuInterface::MCU_PARAM_INT32, 1, {value});
    if (!sent)
        qDebug() << "HWDriverInterfaceRevo1::setDacThreshold() failed!";
    return sent;
}

bool HWDriverInterfaceRevo1::setThresholdSource(int source)
{
    qDebug() << "--> Select threshold source: "
             << (source == 0 ? QStringLiteral("THRS_SOURCE_ADAPTIVE") : QStringLiteral("THRS_SOURCE_FIXED"));
    const bool sent = command(McuInterface::COMM_SET_THRS_SOURCE, McuInterface::MCU_PARAM_INT32, 1, {source});
    if (!sent)
        qDebug() << "HWDriverInterfaceRevo1::setThresholdSource() failed!";
    return sent;
}

bool HWDriverInterfaceRevo1::selectPowerMeter(int number)
{
    if (isMcuBusy()) {
        qDebug() << "Skip selectPowerMeter() because MCU is busy";
        return false;
    }
    qDebug() << "HWDriverInterfaceRevo1::selectPowerMeter() : Select Wattage-Nr. " << number;
    const bool sent = command(McuInterface::POWER_METER_SELECT, McuInterface::MCU_PARAM_INT8, 1, {number});
    if (!sent)
        qDebug() << "HWDriverInterfaceRevo1::selectPowerMeter() failed!";
    return sent;
}

bool HWDriverInterfaceRevo1::setFMod4Output(int on)
{
    const bool sent = command(McuInterface::COMM_SET_FMOD4_OUTPUT, McuInterface::MCU_PARAM_INT32, 1, {on > 0 ? 1 : 0});
    if (!sent)
        qDebug() << "HWDriverInterfaceRevo1::setFMod4Output() failed!";
    return sent;
}

bool HWDriverInterfaceRevo1::setLaserMux(int position)
{
    const bool sent = command(McuInterface::LASER_SET_MUX, McuInterface::MCU_PARAM_INT8, 0, {position});
    if (!sent)
        qDebug() << "HWDriverInterfaceRevo1::setLaserMux() failed!";
    return sent;
}

bool HWDriverInterfaceRevo1::setLaserOutputs(const QVector<bool> &lasers)
{
    if (m_standbyDark && lasers.contains(true)) {
        qDebug() << "HWDriverInterfaceRevo1::setLaserOutputs(): in standby, the lasers stay off";
        return switchLasersOff();
    }
    bool all = true;
    for (int n = 0; n < lasers.size(); ++n)
        all = command(McuInterface::LASER_SET_OUTPUT, McuInterface::MCU_PARAM_INT8, n + 1, {lasers.at(n) ? 'E' : 'A'})
            && all;
    return all;
}

bool HWDriverInterfaceRevo1::switchLasersOff()
{
    return command(McuInterface::LASER_SET_OUTPUT, McuInterface::MCU_PARAM_INT8, 0, {'A'});
}

bool HWDriverInterfaceRevo1::switchLaserOff()
{
    return command(McuInterface::SERIAL_LAMBDA_SET_OUTPUT, McuInterface::MCU_PARAM_INT8, 1, {'A'});
}

bool HWDriverInterfaceRevo1::setModulationFrequency(const QVector<bool> &lasers, double hz)
{
    bool all = true;
    for (int n = 0; n < lasers.size(); ++n) {
        if (lasers.at(n))
            all = command(McuInterface::LASER_SET_MOD_FREQ, McuInterface::MCU_PARAM_INT32, n + 1, {int(hz * 10)}) && all;
    }
    return all;
}

bool HWDriverInterfaceRevo1::setLaserDacLevels(const QVector<bool> &lasers, bool minimum)
{
    bool all = true;
    for (int n = 0; n < lasers.size() && n < 4; ++n) {
        if (lasers.at(n))
            all = command(McuInterface::LASER_SET_DAC, McuInterface::MCU_PARAM_INT16, n + 1,
                          {minimum ? m_dacMin.at(n) : m_dacMax.at(n)})
                && all;
    }
    return all;
}

double HWDriverInterfaceRevo1::query(McuInterface::mcuCommand_t cmd, McuInterface::mcuParamId_t encoding, int channel,
                                     const QVector<int> &values, const char *what, double failure)
{
    // a question needs its answer now: it is not kept for later
    m_mcuParams = values;
    if (isMcuBusy() || !m_deferred.isEmpty() || !sendMcuCommand(cmd, encoding, channel) || !m_mcuInterface) {
        qDebug().noquote() << QStringLiteral("Sending %1 failed!").arg(QLatin1String(what));
        return failure;
    }
    const int first = m_mcuInterface->m_McuResult.value(0);
    if (!m_mcuInterface->m_McuAck) {
        qDebug() << (QLatin1String(what) + QStringLiteral(" responds with NACK. Error code: ")) << first;
        return failure;
    }
    return first;
}

double HWDriverInterfaceRevo1::getMcuTemperature()
{
    const double value = query(McuInterface::MCU_MEAS_TEMP, McuInterface::MCU_PARAM_NONE, 1, {}, "MCU_MEAS_TEMP", -500);
    return value / 10.0;
}

double HWDriverInterfaceRevo1::getTmp75Temperature()
{
    const double value =
        query(McuInterface::TMP75_SENSOR_TEMP, McuInterface::MCU_PARAM_NONE, 1, {}, "TMP75_SENSOR_TEMP", -500);
    return value / 10.0;
}

bool HWDriverInterfaceRevo1::isCommRxLevelAvailable()
{
    return query(McuInterface::COMM_RX_LEVEL_AVAILABLE, McuInterface::MCU_PARAM_NONE, 1, {},
                 "McuInterface::COMM_RX_LEVEL_AVAILABLE", 0)
        > 0;
}

int HWDriverInterfaceRevo1::getAveragedLengthMeasurement(unsigned int samples)
{
    if (samples < 1 || samples > 100) {
        qDebug() << "allowed samples 1 - 100, current value: " << samples;
        return 0;
    }
    return int(query(McuInterface::GP22_AVERAGED_LENGTH_MEAS, McuInterface::MCU_PARAM_INT32, 1, {int(samples)},
                     "GP22_AVERAGED_LENGTH_MEAS", 0));
}

int HWDriverInterfaceRevo1::getPropagationDelay(unsigned int samples)
{
    if (hwVerNumb() == HW4820_7003) {
        qDebug() << "HWDriverInterfaceRevo1::getPropagationDelay(): HW4820_7003";
        return getAveragedLengthMeasurement(samples);
    }
    qDebug() << "HWDriverInterfaceRevo1::getPropagationDelay(): HW4820_7002";
    quint32 count = 0;
    return m_node.readDelayCounter(count) ? int(count) : 0;
}
