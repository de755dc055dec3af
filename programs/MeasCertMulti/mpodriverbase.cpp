#include "mpodriverbase.h"

#include "mpoplatformdriver.h"

#include <QDebug>
#include <QTimer>

#include <cstring>

namespace {

namespace Req = MpoNodeRequests;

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
    request(Req::Init);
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
    writeInt(Req::SetDac7571, value);
}

void MpoDriverBase::writePcf8574(int value)
{
    writeInt(Req::SetPort, value & 0xff);
}

int MpoDriverBase::readPcf8574()
{
    return readInt(Req::GetPort);
}

void MpoDriverBase::setPortBits(int mask, bool on)
{
    const int port = readPcf8574();
    writePcf8574(on ? (port | mask) : (port & ~mask));
}

int MpoDriverBase::readDriverStatus()
{
    return readInt(Req::GetWord);
}

void MpoDriverBase::orStatusWord(int bits)
{
    writeInt(Req::SetWord, readInt(Req::GetWord) | bits);
}

void MpoDriverBase::setOperationPoint(int value, int source)
{
    if ((source == 1 || source == 2) && m_values == StoredAndRunning)
        writeInt(Req::SetOperationPointStored[source - 1], value);
    else if (source == 1 || source == 2)
        writeInt(Req::SetOperationPoint[source - 1], value);
    else if ((source == -1 || source == -2) && m_values == StoredAndRunning)
        writeInt(Req::SetOperationPoint[-source - 1], value);
    else
        qDebug().noquote() << "setOperationPoint() called with invalid source number" << source;
}

void MpoDriverBase::setOutputPower(unsigned value, int source)
{
    if ((source == 1 || source == 2) && m_values == StoredAndRunning)
        writeInt(Req::SetOutputPowerStored[source - 1], int(value));
    else if (source == 1 || source == 2)
        writeInt(Req::SetOutputPower[source - 1], int(value));
    else if ((source == -1 || source == -2) && m_values == StoredAndRunning)
        writeInt(Req::SetOutputPower[-source - 1], int(value));
    else
        qDebug().noquote() << "setOutputPower() called with invalid source number" << source;
}

int MpoDriverBase::getOperationPoint(int source)
{
    if (source != 1 && source != 2) {
        qDebug().noquote() << "getOperationPoint() called with invalid source number" << source;
        return 0;
    }
    return readInt(m_values == StoredAndRunning ? Req::GetOperationPointStored[source - 1]
                                                : Req::GetOperationPoint[source - 1]);
}

int MpoDriverBase::getOutputPower(int source)
{
    if (source != 1 && source != 2) {
        qDebug().noquote() << "getOutputPower() called with invalid source number" << source;
        return 0;
    }
    return readInt(m_values == StoredAndRunning ? Req::GetOutputPowerStored[source - 1] : Req::GetOutputPower[source - 1]);
}

QString MpoDriverBase::getActiveApp()
{
    char buffer[HolderSize];
    std::memset(buffer, 0, sizeof buffer);
    if (!request(Req::GetHolder, buffer))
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
    request(Req::SetHolder, buffer);
}

bool MpoDriverBase::suspendMcuCommunication()
{
    if (m_mcu && m_mcu->isMcuBusy()) {
        qDebug().noquote() << "MCU not ready to suspend";
        // The program that takes the optics next waits for this line: it is closed once the
        // command in flight has ended.
        closeMcuLineWhenIdle(m_resumes, 0);
        return false;
    }
    m_hwAccessAllowed = false;
    if (m_mcu)
        m_mcu->closeMcuPort();
    return true;
}

void MpoDriverBase::closeMcuLineWhenIdle(quint32 resumes, int waitedMs)
{
    const int stepMs = 20;
    QTimer::singleShot(stepMs, this, [this, resumes, waitedMs, stepMs] {
        if (resumes != m_resumes || !m_mcu || !m_mcu->isMcuPortOpen())
            return;
        if (m_mcu->isMcuBusy() && waitedMs < IdleWaitLimitMs) {
            closeMcuLineWhenIdle(resumes, waitedMs + stepMs);
            return;
        }
        qDebug().noquote() << "MCU line closed after" << waitedMs << "ms of waiting for the MCU";
        m_hwAccessAllowed = false;
        m_mcu->closeMcuPort();
    });
}

bool MpoDriverBase::resumeMcuCommunication()
{
    ++m_resumes;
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
    request(Req::PrepareStandby);
    if (m_mcu)
        m_mcu->prepareToStandby();
    request(Req::Standby);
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
