#include "hwdriverinterfacerevo1mfr.h"

#include "fibercomminterface.h"
#include "mpomcuinterface.h"

#include <QDebug>

#include <cstring>

namespace {

// Requests of the MPO driver node (type 'm').
const unsigned long ReqInit = 0x6d01;
const unsigned long ReqRelease = 0x6d02;
const unsigned long ReqStandby = 0x6d03;
const unsigned long ReqGetHolder = 0x80206d06;
const unsigned long ReqSetHolder = 0x40206d07;
const unsigned long ReqPrepareStandby = 0x6d0c;
const unsigned long ReqDac7571 = 0x40046d0d;
const unsigned long ReqSetPort = 0x40046d0e;
const unsigned long ReqGetPort = 0x80046d0f;
const unsigned long ReqSetOperationPointStored[2] = {0x40046d10, 0x40046d11};
const unsigned long ReqGetOperationPointStored[2] = {0x80046d12, 0x80046d13};
const unsigned long ReqSetOutputPowerStored[2] = {0x40046d14, 0x40046d15};
const unsigned long ReqGetOutputPowerStored[2] = {0x80046d16, 0x80046d17};
const unsigned long ReqSetWord = 0x40046d18;
const unsigned long ReqGetWord = 0x80046d19;
const unsigned long ReqSetOperationPoint[2] = {0x40046d1a, 0x40046d1b};
const unsigned long ReqSetOutputPower[2] = {0x40046d1e, 0x40046d1f};

const int HolderSize = 32;
const int DefaultDelayTicks = 3;

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

HWDriverInterfaceRevo1Mfr::HWDriverInterfaceRevo1Mfr(const QString &name)
    : HWDriverInterface(name), m_node(nodePath())
{
    m_appId = name.section(QLatin1Char('.'), -1).toLower();
    HWDriverSetupFunctions.insert(QStringLiteral("/TONE_ENAB"), &HWDriverInterfaceRevo1Mfr::enableBuzzerSetting);
    qDebug().noquote() << "HWDriverInterfaceRevo1Mfr::HWDriverSetupFunctions contains" << HWDriverSetupFunctions.size()
                       << "entries.";
    for (auto it = HWDriverSetupFunctions.constBegin(); it != HWDriverSetupFunctions.constEnd(); ++it)
        qDebug().noquote() << "    Setup:" << it.key();
    qDebug().noquote() << "HWDriverInterfaceRevo1Mfr::HWDriverResultFunctions contains"
                       << HWDriverResultFunctions.size() << "entries.";
    for (auto it = HWDriverResultFunctions.constBegin(); it != HWDriverResultFunctions.constEnd(); ++it)
        qDebug().noquote() << "    Result:" << it.key();
    if (!m_node.open())
        qDebug().noquote() << "---> Error on opening Linux device driver" << nodePath();
}

HWDriverInterfaceRevo1Mfr::~HWDriverInterfaceRevo1Mfr()
{
    request(ReqRelease);
    m_node.close();
    delete m_fiberComm;
    delete m_mcu;
}

bool HWDriverInterfaceRevo1Mfr::request(unsigned long code, void *arg)
{
    return m_node.isOpen() && m_node.ioctl(code, arg) >= 0;
}

int HWDriverInterfaceRevo1Mfr::readInt(unsigned long code)
{
    int value = 0;
    if (!request(code, &value))
        return 0;
    return value;
}

void HWDriverInterfaceRevo1Mfr::writeInt(unsigned long code, int value)
{
    request(code, &value);
}

void HWDriverInterfaceRevo1Mfr::send(int command, const QVector<int> &parameters, uchar object)
{
    m_parameters = parameters;
    if (m_mcu)
        m_mcu->sendCommand(MpoMcuInterface::mpoMcuCommand_t(command), m_parameters, object);
}

void HWDriverInterfaceRevo1Mfr::initHardware()
{
    request(ReqInit);
    writePcf8574(0x20);
    if (!m_mcu) {
        m_mcu = new MpoMcuInterface(nodePath(), QStringLiteral("REVO1MFR"), MpoMcuInterface::MPO_MCU_RX);
        m_mcu->openMcuPort();
        connect(m_mcu, &MpoMcuInterface::atomicCommandFinished, this,
                &HWDriverInterfaceRevo1Mfr::evaluateAtomicCommandResponse);
        connect(m_mcu, &MpoMcuInterface::triggerCommandFinished, this,
                &HWDriverInterfaceRevo1Mfr::triggerCommandFinished);
    }
    if (!m_fiberComm)
        m_fiberComm = new FiberCommInterface(QStringLiteral("ttymxc2"), 115200);
}

bool HWDriverInterfaceRevo1Mfr::updateSettings(QString message)
{
    if (!m_hardwareAccess) {
        qDebug().noquote() << "Hardware access is not allowed. Message:" << quoted(message);
        return false;
    }
    splitUpdateString(message);
    const auto it = HWDriverSetupFunctions.constFind(m_updateSetupName);
    if (it != HWDriverSetupFunctions.constEnd())
        return (this->*it.value())(m_updateSetupValue);
    qDebug().noquote() << "HWDriverInterfaceRevo1Mfr::updateSettings(): No function entry for setup"
                       << quoted(m_updateSetupName);
    return true;
}

QList<QVariant> HWDriverInterfaceRevo1Mfr::getRawResult(QString name)
{
    const auto it = HWDriverResultFunctions.constFind(name);
    if (it != HWDriverResultFunctions.constEnd())
        return (this->*it.value())();
    qDebug().noquote() << "HWDriverInterfaceRevo1Mfr::getRawResult(): No function entry for result" << quoted(name);
    return {};
}

void HWDriverInterfaceRevo1Mfr::transferCalibrationDataToMcu(bool initialise)
{
    const qint32 *w = m_calibration.words;
    send(17, {w[1], w[0]}, 0);
    for (int f = 1; f <= 12; ++f) {
        const int first = 2 + 4 * (f - 1);
        send(16, {w[first], w[first + 1], w[first + 2], w[first + 3]}, uchar(f));
    }
    send(12, {1}, 0);
    send(14, {1}, 0);
    send(15, {0}, 0);
    if (initialise)
        send(1, {1}, 1);
}

void HWDriverInterfaceRevo1Mfr::evaluateAtomicCommandResponse(QString response)
{
    if (!m_mcu)
        return;
    QList<QVariant> result;
    result << (m_mcu->m_ackReceived ? response : QStringLiteral("NACK"));
    for (int value : qAsConst(m_mcu->m_resultVector))
        result << QVariant(value);
    emit atomicResultAvailable(result);
    m_mcu->processQueuedCommand();
}

void HWDriverInterfaceRevo1Mfr::writeDac7571(int value)
{
    writeInt(ReqDac7571, value);
}

void HWDriverInterfaceRevo1Mfr::writePcf8574(int value)
{
    writeInt(ReqSetPort, value & 0xff);
}

int HWDriverInterfaceRevo1Mfr::readPcf8574()
{
    return readInt(ReqGetPort);
}

void HWDriverInterfaceRevo1Mfr::setPcf8574Bit0(bool on)
{
    const int port = readPcf8574();
    writePcf8574(on ? (port | 0x01) : (port & ~0x01));
}

void HWDriverInterfaceRevo1Mfr::setFiberCommLineEnabled(bool on)
{
    const int port = readPcf8574();
    writePcf8574(on ? (port | 0x40) : (port & ~0x40));
}

bool HWDriverInterfaceRevo1Mfr::selectLaserLedSource1(int selection)
{
    if (selection < 0 || selection > 2)
        return false;
    int port = readPcf8574() & ~0x30;
    if (selection == 1)
        port |= 0x20;
    else if (selection == 2)
        port |= 0x10;
    writePcf8574(port);
    return true;
}

int HWDriverInterfaceRevo1Mfr::getOutputPower(int source)
{
    if (source != 1 && source != 2) {
        qDebug().noquote() << "getOutputPower() called with invalid source number" << source;
        return 0;
    }
    return readInt(ReqGetOutputPowerStored[source - 1]);
}

int HWDriverInterfaceRevo1Mfr::getOperationPoint(int source)
{
    if (source != 1 && source != 2) {
        qDebug().noquote() << "getOperationPoint() called with invalid source number" << source;
        return 0;
    }
    return readInt(ReqGetOperationPointStored[source - 1]);
}

void HWDriverInterfaceRevo1Mfr::setOperationPoint(int value, int source)
{
    if (source == 1 || source == 2)
        writeInt(ReqSetOperationPointStored[source - 1], value);
    else if (source == -1 || source == -2)
        writeInt(ReqSetOperationPoint[-source - 1], value);
    else
        qDebug().noquote() << "setOperationPoint() called with invalid source number" << source;
}

void HWDriverInterfaceRevo1Mfr::setOutputPower(unsigned value, int source)
{
    if (source == 1 || source == 2)
        writeInt(ReqSetOutputPowerStored[source - 1], int(value));
    else if (source == -1 || source == -2)
        writeInt(ReqSetOutputPower[-source - 1], int(value));
    else
        qDebug().noquote() << "setOutputPower() called with invalid source number" << source;
}

QString HWDriverInterfaceRevo1Mfr::getActiveApp()
{
    char buffer[HolderSize];
    std::memset(buffer, 0, sizeof buffer);
    if (!request(ReqGetHolder, buffer))
        return QString();
    return QString::fromLatin1(buffer, int(strnlen(buffer, sizeof buffer)));
}

void HWDriverInterfaceRevo1Mfr::setActiveApp(const QString &appId)
{
    char buffer[HolderSize];
    std::memset(buffer, 0, sizeof buffer);
    const QByteArray name = appId.toLatin1().left(HolderSize);
    std::memcpy(buffer, name.constData(), size_t(name.size()));
    request(ReqSetHolder, buffer);
}

void HWDriverInterfaceRevo1Mfr::setHardwareReady()
{
    writeInt(ReqSetWord, readInt(ReqGetWord) | 0x1);
}

int HWDriverInterfaceRevo1Mfr::readDriverStatus()
{
    return readInt(ReqGetWord);
}

void HWDriverInterfaceRevo1Mfr::setAdapterCableType(const QString &type)
{
    const bool crossed = type == QLatin1String("Crossed59");
    qDebug().noquote() << "setAdapterCableType: " << quoted(type) << "/ Type:" << (crossed ? 1 : 0);
    if (m_mcu)
        m_mcu->setAdapterCableCrossed(crossed ? 1 : 0);
}

void HWDriverInterfaceRevo1Mfr::setModulationFrequency(double hz)
{
    send(34, {int(hz * 10.0)}, 1);
}

void HWDriverInterfaceRevo1Mfr::observeLengthMeasurement(unsigned delayTicks)
{
    if (delayTicks < 1 || delayTicks > 50) {
        qDebug().noquote() << "HWDriverInterfaceRevo1Mfr::observeLengthMeasurement() / delayTicks" << delayTicks
                           << "is out of range. Used default value is" << DefaultDelayTicks;
        delayTicks = DefaultDelayTicks;
    }
    send(30, {int(delayTicks)}, 0);
}

void HWDriverInterfaceRevo1Mfr::setMcuSwitches(bool a, bool b, bool c)
{
    send(12, {a ? 1 : 0}, 0);
    send(14, {b ? 1 : 0}, 0);
    send(15, {c ? 1 : 0}, 0);
}

QString HWDriverInterfaceRevo1Mfr::processMcuTestCommand(const QString &command)
{
    return m_mcu ? m_mcu->processTestCommand(command) : QStringLiteral("Error: MCU Port is not open!");
}

QString HWDriverInterfaceRevo1Mfr::getMcuTestResponse() const
{
    return m_mcu ? m_mcu->m_testCmdResponse : QString();
}

bool HWDriverInterfaceRevo1Mfr::suspendMcuCommunication()
{
    if (m_mcu && m_mcu->isMcuBusy()) {
        qDebug().noquote() << "MCU not ready to suspend";
        return false;
    }
    m_hardwareAccess = false;
    if (m_mcu)
        m_mcu->closeMcuPort();
    return true;
}

bool HWDriverInterfaceRevo1Mfr::resumeMcuCommunication()
{
    const bool opened = m_mcu && m_mcu->openMcuPort();
    if (opened)
        m_hardwareAccess = true;
    else
        qDebug().noquote() << "Failed to open MCU Port!";
    return opened;
}

void HWDriverInterfaceRevo1Mfr::readMcuTemperature() { send(0, {}, 0); }
void HWDriverInterfaceRevo1Mfr::requestMcuSuspend() { send(1, {2}, 1); }
void HWDriverInterfaceRevo1Mfr::sendChannelFreeTrigger(uchar fiber) { send(6, {}, fiber); }
void HWDriverInterfaceRevo1Mfr::sendChannelResultTrigger(uchar object) { send(8, {}, object); }
void HWDriverInterfaceRevo1Mfr::requestChannelFreeResults() { send(11, {}, 0); }
void HWDriverInterfaceRevo1Mfr::sendMcuCommand13(int value) { send(13, {value}, 0); }
void HWDriverInterfaceRevo1Mfr::sendMcuCommand22() { send(22, {}, 0); }
void HWDriverInterfaceRevo1Mfr::sendOffsetRangeTrigger() { send(23, {}, 0); }
void HWDriverInterfaceRevo1Mfr::requestOffsetRangeValues() { send(24, {}, 0); }
void HWDriverInterfaceRevo1Mfr::sendMcuCommand28(int a, int b) { send(28, {a, b}, 0); }

void HWDriverInterfaceRevo1Mfr::openFiberCommPath(int n, bool enable)
{
    if (enable)
        sendMcuCommand28(1, n);
    setFiberCommLineEnabled(enable);
    if (m_fiberComm) {
        m_fiberComm->open();
        m_fiberComm->clearUART();
    }
}

void HWDriverInterfaceRevo1Mfr::enableFiberCommPath(bool on)
{
    if (on && m_fiberComm)
        m_fiberComm->clearUART();
    setFiberCommLineEnabled(on);
}

void HWDriverInterfaceRevo1Mfr::closeFiberCommPath()
{
    setFiberCommLineEnabled(false);
    if (m_fiberComm)
        m_fiberComm->close();
}

void HWDriverInterfaceRevo1Mfr::hwPrepareToStandby()
{
    request(ReqPrepareStandby);
    if (m_mcu)
        m_mcu->prepareToStandby();
    request(ReqStandby);
}

bool HWDriverInterfaceRevo1Mfr::hwResumeFromStandby()
{
    if (!m_initPending) {
        const QString holder = getActiveApp().toLower();
        if (holder != m_appId) {
            qDebug().noquote() << "Initialization is done by" << quoted(holder);
            return false;
        }
    }
    qDebug().noquote() << "HWDriverInterfaceRevo1Mfr::hwResumeFromStandby()";
    if (m_mcu)
        m_mcu->resumeFromStandby();
    return true;
}
