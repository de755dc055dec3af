#include "mpodriverbase.h"

#include "mpoplatformdriver.h"

#include <QDebug>

#include <cstring>

namespace {

// Requests of the MPO driver node (type 'm').
const unsigned long ReqInit = 0x6d01;
const unsigned long ReqStandby = 0x6d03;
const unsigned long ReqGetHolder = MpoPlatformDriver::GetHolderRequest;
const unsigned long ReqSetHolder = 0x40206d07;
const unsigned long ReqPrepareStandby = 0x6d0c;
const unsigned long ReqDac7571 = 0x40046d0d;
const unsigned long ReqSetPort = MpoPlatformDriver::SetPortRequest;
const unsigned long ReqGetPort = MpoPlatformDriver::GetPortRequest;
const unsigned long ReqSetOperationPointStored[2] = {0x40046d10, 0x40046d11};
const unsigned long ReqGetOperationPointStored[2] = {0x80046d12, 0x80046d13};
const unsigned long ReqSetOutputPowerStored[2] = {0x40046d14, 0x40046d15};
const unsigned long ReqGetOutputPowerStored[2] = {0x80046d16, 0x80046d17};
const unsigned long ReqSetWord = 0x40046d18;
const unsigned long ReqGetWord = 0x80046d19;
const unsigned long ReqSetOperationPoint[2] = {0x40046d1a, 0x40046d1b};
const unsigned long ReqGetOperationPoint[2] = {0xc0046d1c, 0xc0046d1d};
const unsigned long ReqSetOutputPower[2] = {0x40046d1e, 0x40046d1f};
const unsigned long ReqGetOutputPower[2] = {0xc0046d20, 0xc0046d21};

const int HolderSize = MpoPlatformDriver::HolderSize;

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

MpoDriverBase::MpoDriverBase(const QString &name, const QString &className, const QString &mcuAppId,
                             MpoMcuInterface::mpoMcuInterfaceType_t side, SourceValues values)
    : HWDriverInterface(name), m_className(className), m_appId(name.section(QLatin1Char('.'), -1).toLower()),
      m_node(nodePath()), m_mcuAppId(mcuAppId), m_side(side), m_values(values)
{
    addSetupFunction(QStringLiteral("/TONE_ENAB"), [this](const QString &value) { return enableBuzzer(value); });
    if (!m_node.open())
        qDebug().noquote() << "---> Error on opening Linux device driver" << nodePath();
}

MpoDriverBase::~MpoDriverBase()
{
    delete m_mcu;
}

void MpoDriverBase::addSetupFunction(const QString &setup, std::function<bool(const QString &)> handler)
{
    HWDriverSetupFunctions.insert(setup, std::move(handler));
}

void MpoDriverBase::logFunctionTables() const
{
    qDebug().noquote() << m_className + QStringLiteral("::HWDriverSetupFunctions contains")
                       << HWDriverSetupFunctions.size() << "entries.";
    for (auto it = HWDriverSetupFunctions.constBegin(); it != HWDriverSetupFunctions.constEnd(); ++it)
        qDebug().noquote() << "    Setup:" << quoted(it.key());
    qDebug().noquote() << m_className + QStringLiteral("::HWDriverResultFunctions contains")
                       << HWDriverResultFunctions.size() << "entries.";
    for (auto it = HWDriverResultFunctions.constBegin(); it != HWDriverResultFunctions.constEnd(); ++it)
        qDebug().noquote() << "    Result:" << quoted(it.key());
}

bool MpoDriverBase::request(unsigned long code, void *arg)
{
    return m_node.isOpen() && m_node.ioctl(code, arg) >= 0;
}

int MpoDriverBase::readInt(unsigned long code)
{
    int value = 0;
    if (!request(code, &value))
        return 0;
    return value;
}

void MpoDriverBase::writeInt(unsigned long code, int value)
{
    request(code, &value);
}

bool MpoDriverBase::send(int command, const QVector<int> &parameters, uchar object)
{
    m_mcuParams = parameters;
    // (a copy: a command sent from within this one, when the line is found again, sets the member)
    const QVector<int> params = parameters;
    return m_mcu && m_mcu->sendCommand(MpoMcuInterface::mpoMcuCommand_t(command), params, object);
}

bool MpoDriverBase::dropQueuedCommand(int command, const QVector<int> &parameters, uchar object)
{
    return m_mcu && m_mcu->removeQueuedCommand(MpoMcuInterface::mpoMcuCommand_t(command), parameters, object);
}

void MpoDriverBase::sendCalibration(const calibrationParams_t &block, bool initialise)
{
    const qint32 *w = block.words;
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

void MpoDriverBase::initMpoHardware(bool openPort)
{
    request(ReqInit);
    writePcf8574(0x20);
    if (m_mcu)
        return;
    m_mcu = new MpoMcuInterface(nodePath(), m_mcuAppId, m_side);
    if (openPort)
        m_mcu->openMcuPort();
    connect(m_mcu, &MpoMcuInterface::atomicCommandFinished, this, &MpoDriverBase::evaluateAtomicCommandResponse);
    connect(m_mcu, &MpoMcuInterface::triggerCommandFinished, this, &MpoDriverBase::triggerCommandFinished);
}

bool MpoDriverBase::updateSettings(QString message)
{
    if (!m_hwAccessAllowed) {
        qDebug().noquote() << "Hardware access is not allowed. Message:" << quoted(message);
        return false;
    }
    splitUpdateString(message);
    const auto it = HWDriverSetupFunctions.constFind(m_updateSetupName);
    if (it != HWDriverSetupFunctions.constEnd())
        return it.value()(m_updateSetupValue);
    if (m_logUnknownSetups)
        qDebug().noquote() << m_className + QStringLiteral("::updateSettings(): No function entry for setup")
                           << quoted(m_updateSetupName);
    return true;
}

QList<QVariant> MpoDriverBase::getRawResult(QString name)
{
    const auto it = HWDriverResultFunctions.constFind(name);
    if (it != HWDriverResultFunctions.constEnd())
        return it.value()();
    qDebug().noquote() << m_className + QStringLiteral("::getRawResult(): No function entry for result") << quoted(name);
    return {};
}

void MpoDriverBase::evaluateAtomicCommandResponse(QString response)
{
    if (!m_mcu)
        return;
    m_lastAnswerHeader = response;
    QList<QVariant> result;
    result << (m_mcu->m_ackReceived ? response : QStringLiteral("NACK"));
    for (int value : qAsConst(m_mcu->m_resultVector))
        result << QVariant(value);
    emit atomicResultAvailable(result);
    m_mcu->processQueuedCommand();
}

void MpoDriverBase::setComparatorThreshold(int value)
{
    writeInt(ReqDac7571, value);
}

void MpoDriverBase::writePcf8574(int value)
{
    writeInt(ReqSetPort, value & 0xff);
}

int MpoDriverBase::readPcf8574()
{
    return readInt(ReqGetPort);
}

void MpoDriverBase::setPortBits(int mask, bool on)
{
    const int port = readPcf8574();
    writePcf8574(on ? (port | mask) : (port & ~mask));
}

int MpoDriverBase::readDriverStatus()
{
    return readInt(ReqGetWord);
}

void MpoDriverBase::orStatusWord(int bits)
{
    writeInt(ReqSetWord, readInt(ReqGetWord) | bits);
}

void MpoDriverBase::setOperationPoint(int value, int source)
{
    if ((source == 1 || source == 2) && m_values == StoredAndRunning)
        writeInt(ReqSetOperationPointStored[source - 1], value);
    else if (source == 1 || source == 2)
        writeInt(ReqSetOperationPoint[source - 1], value);
    else if ((source == -1 || source == -2) && m_values == StoredAndRunning)
        writeInt(ReqSetOperationPoint[-source - 1], value);
    else
        qDebug().noquote() << "setOperationPoint() called with invalid source number" << source;
}

void MpoDriverBase::setOutputPower(unsigned value, int source)
{
    if ((source == 1 || source == 2) && m_values == StoredAndRunning)
        writeInt(ReqSetOutputPowerStored[source - 1], int(value));
    else if (source == 1 || source == 2)
        writeInt(ReqSetOutputPower[source - 1], int(value));
    else if ((source == -1 || source == -2) && m_values == StoredAndRunning)
        writeInt(ReqSetOutputPower[-source - 1], int(value));
    else
        qDebug().noquote() << "setOutputPower() called with invalid source number" << source;
}

int MpoDriverBase::getOperationPoint(int source)
{
    if (source != 1 && source != 2) {
        qDebug().noquote() << "getOperationPoint() called with invalid source number" << source;
        return 0;
    }
    return readInt(m_values == StoredAndRunning ? ReqGetOperationPointStored[source - 1]
                                                : ReqGetOperationPoint[source - 1]);
}

int MpoDriverBase::getOutputPower(int source)
{
    if (source != 1 && source != 2) {
        qDebug().noquote() << "getOutputPower() called with invalid source number" << source;
        return 0;
    }
    return readInt(m_values == StoredAndRunning ? ReqGetOutputPowerStored[source - 1] : ReqGetOutputPower[source - 1]);
}

QString MpoDriverBase::getActiveApp()
{
    char buffer[HolderSize];
    std::memset(buffer, 0, sizeof buffer);
    if (!request(ReqGetHolder, buffer))
        return QString();
    return QString::fromLatin1(buffer, int(strnlen(buffer, sizeof buffer)));
}

void MpoDriverBase::setActiveApp(const QString &appId)
{
    qDebug().noquote() << "Set active Application:" << appId;
    char buffer[HolderSize];
    std::memset(buffer, 0, sizeof buffer);
    const QByteArray name = appId.toLatin1().left(HolderSize);
    std::memcpy(buffer, name.constData(), size_t(name.size()));
    request(ReqSetHolder, buffer);
}

bool MpoDriverBase::suspendMcuCommunication()
{
    if (m_mcu && m_mcu->isMcuBusy()) {
        qDebug().noquote() << "MCU not ready to suspend";
        return false;
    }
    m_hwAccessAllowed = false;
    if (m_mcu)
        m_mcu->closeMcuPort();
    return true;
}

bool MpoDriverBase::resumeMcuCommunication()
{
    const bool opened = m_mcu && m_mcu->openMcuPort();
    if (opened)
        m_hwAccessAllowed = true;
    else
        qDebug().noquote() << "Failed to open MCU Port!";
    return opened;
}

QString MpoDriverBase::processMcuTestCommand(const QString &command)
{
    return m_mcu ? m_mcu->processTestCommand(command) : QStringLiteral("Error: MCU Port is not open!");
}

QString MpoDriverBase::getMcuTestResponse() const
{
    return m_mcu ? m_mcu->m_testCmdResponse : QString();
}

void MpoDriverBase::hwPrepareToStandby()
{
    request(ReqPrepareStandby);
    if (m_mcu)
        m_mcu->prepareToStandby();
    request(ReqStandby);
}

bool MpoDriverBase::hwResumeFromStandby()
{
    if (!m_singleAppMode) {
        const QString holder = getActiveApp().toLower();
        if (holder != m_appId) {
            qDebug().noquote() << "Initialization is done by" << quoted(holder);
            return false;
        }
    }
    qDebug().noquote() << m_className + QStringLiteral("::hwResumeFromStandby()");
    if (m_mcu)
        m_mcu->resumeFromStandby();
    return true;
}
