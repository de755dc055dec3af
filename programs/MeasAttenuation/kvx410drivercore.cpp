#include "kvx410drivercore.h"

#include "commandrunner.h"
#include "instrroot.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QDebug>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

namespace {
const char *const InitCommandFile = "/var/tmp/initCommands.txt";
const char *const McuSerialDevice = "/dev/ttymxc1";
const char *const FlashTool = "/norv/bin/stm32flash";
}

int Kvx410DriverCore::mcuLockTimeoutMs = 5000;

Kvx410DriverCore::Kvx410DriverCore(const QString &name, quint32 controlBit)
    : HWDriverInterface(name)
    , m_controlBit(controlBit)
    , m_initCommandFile(QString::fromLatin1(InitCommandFile))
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    m_appName = name.mid(dot + 1).toLower();
}

Kvx410DriverCore::~Kvx410DriverCore()
{
    releaseMcuLock();
    m_node.close();
    destroyMcuInterface();
}

void Kvx410DriverCore::finishConstruction(const char *className)
{
    qDebug() << (QString::fromLatin1(className) + QStringLiteral("::HWDriverSetupFunctions contains "))
             << HWDriverSetupFunctions.size() << " entries.";
    for (auto it = HWDriverSetupFunctions.constBegin(); it != HWDriverSetupFunctions.constEnd(); ++it)
        qDebug() << "    Setup: " << it.key();
    qDebug() << (QString::fromLatin1(className) + QStringLiteral("::HWDriverResultFunctions contains "))
             << HWDriverResultFunctions.size() << " entries.";
    for (auto it = HWDriverResultFunctions.constBegin(); it != HWDriverResultFunctions.constEnd(); ++it)
        qDebug() << "    Result: " << it.key();
    if (!m_node.open())
        qDebug() << "---> Error on opening Linux device driver " << m_node.path();
}

bool Kvx410DriverCore::updateSettings(QString updateString)
{
    if (!m_mcuActive) {
        qDebug() << "Hardware access is not allowed. Message: " << updateString;
        return false;
    }
    splitUpdateString(updateString);
    const auto it = HWDriverSetupFunctions.constFind(m_updateSetupName);
    if (it == HWDriverSetupFunctions.constEnd())
        return true;
    return it.value()(m_updateSetupValue);
}

QList<QVariant> Kvx410DriverCore::getRawResult(QString resultName)
{
    const auto it = HWDriverResultFunctions.constFind(resultName);
    if (it == HWDriverResultFunctions.constEnd())
        return {};
    return it.value()();
}

QString Kvx410DriverCore::getActiveApplication()
{
    QByteArray name;
    m_node.readHolder(name);
    return QString::fromLatin1(name);
}

void Kvx410DriverCore::setActiveApplication(const QString &name)
{
    m_node.writeHolder(name.toLatin1());
}

quint32 Kvx410DriverCore::getControlWord()
{
    quint32 word = 0;
    m_node.readInitWord(word);
    return word;
}

void Kvx410DriverCore::setControlFlag()
{
    quint32 word = 0;
    m_node.readInitWord(word);
    m_node.writeInitWord(word | m_controlBit);
}

void Kvx410DriverCore::hwPrepareToStandby()
{
    if (m_mcuInterface)
        m_mcuInterface->prepareMcuStandby();
    m_node.standby();
}

bool Kvx410DriverCore::hwResumeFromStandby()
{
    m_node.resume();
    if (m_hwNotShared)
        return true;
    const QString holder = getActiveApplication().toLower();
    if (holder == m_appName)
        return true;
    qDebug() << "Initialization is done by " << holder;
    return false;
}

bool Kvx410DriverCore::isAcceptableFirmwareFile(const QString &instrumentPath)
{
    static const QRegularExpression pattern(QStringLiteral("^mcu_kvx410(Ng)?_V[0-9A-Za-z._]+\\.hex$"));
    const QString directory = McuInterface::firmwareDirectory();
    if (!instrumentPath.startsWith(directory))
        return false;
    const QString fileName = instrumentPath.mid(directory.size());
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1String("..")) || !pattern.match(fileName).hasMatch())
        return false;
    const QFileInfo info(InstrumentRoot::path(instrumentPath));
    return info.isFile() && !info.isSymLink();
}

bool Kvx410DriverCore::flashMcuFirmware(const QString &file)
{
    if (!isAcceptableFirmwareFile(file)) {
        qWarning() << "MCU firmware file refused: " << file;
        return false;
    }
    destroyMcuInterface();
    m_node.setBootLine(1);
    qDebug() << "Firmware change required: " << FlashTool << "-b 115200 -v -w" << file << McuSerialDevice;
    const CommandResult result = CommandRunner::run(
        InstrumentRoot::path(QString::fromLatin1(FlashTool)),
        {QStringLiteral("-b"), QStringLiteral("115200"), QStringLiteral("-v"), QStringLiteral("-w"),
         InstrumentRoot::path(file), InstrumentRoot::path(QString::fromLatin1(McuSerialDevice))},
        FlashTimeoutMs);
    if (!result.succeeded())
        qWarning() << "MCU firmware update failed, exit code" << result.exitCode
                   << (result.started ? "" : "(not started)") << (result.timedOut ? "(time-out)" : "");
    m_node.setBootLine(0);
    QThread::msleep(50);
    if (!createMcuInterface(m_initCommandFile)) {
        qDebug() << "Unable to open MCU interface after update of FIRMWARE " << file;
        return false;
    }
    return result.succeeded();
}

bool Kvx410DriverCore::initHardware()
{
    m_node.initialize();
    if (!createMcuInterface(m_initCommandFile))
        return false;
    if (m_hwNotShared || getControlWord() == 0) {
        const QString file = m_mcuInterface->getMcuFirmwareFilename();
        if (!file.isEmpty())
            flashMcuFirmware(file);
    }
    return m_mcuInterface != nullptr;
}

bool Kvx410DriverCore::getFilteredMcuSamples(QVector<int> &samples)
{
    if (!m_mcuInterface)
        return false;
    samples = m_mcuInterface->m_McuResult;
    doTschebyscheffFiltering(samples);
    return true;
}

double Kvx410DriverCore::getMcuTemperature()
{
    m_mcuParams.clear();
    if (!sendMcuCommand(McuInterface::MCU_MEAS_TEMP, McuInterface::MCU_PARAM_NONE, 1)) {
        qDebug() << "Sending McuInterface::MCU_MEAS_TEMP failed!";
        return -0.1;
    }
    const int first = m_mcuInterface->m_McuResult.value(0);
    if (!m_mcuInterface->m_McuAck) {
        qDebug() << "McuInterface::MCU_MEAS_TEMP responds with NACK. Error code: " << first;
        return -0.1;
    }
    return first / 10.0;
}

void Kvx410DriverCore::setMcuQueuing(bool on)
{
    if (!m_mcuInterface)
        return;
    m_mcuInterface->setEnabQueuing(on);
    if (on)
        connect(m_mcuInterface, &McuInterface::mcuIsReady, this, &Kvx410DriverCore::nextMcuQueueCommand,
                Qt::UniqueConnection);
    else
        disconnect(m_mcuInterface, &McuInterface::mcuIsReady, this, &Kvx410DriverCore::nextMcuQueueCommand);
}

bool Kvx410DriverCore::nextMcuQueueCommand()
{
    if (!m_mcuInterface || m_mcuInterface->m_CmdQueue.isEmpty())
        return true;
    const bool result = m_mcuInterface->executeQueuedCommand();
    if (!result)
        qDebug() << "Failed to process command from MCU queue.";
    if (m_mcuInterface->m_CmdQueue.isEmpty())
        emit cmdQueueEmpty();
    return result;
}

bool Kvx410DriverCore::isMcuBusy() const
{
    return m_mcuInterface && m_mcuInterface->m_McuBusy;
}

bool Kvx410DriverCore::isMcuQueueEmpty() const
{
    return !m_mcuInterface || m_mcuInterface->m_CmdQueue.isEmpty();
}

bool Kvx410DriverCore::suspendMcu()
{
    if (isMcuBusy()) {
        qDebug() << "MCU not yet ready to suspend";
        return false;
    }
    releaseMcuLock();
    m_mcuActive = false;
    if (m_mcuInterface)
        m_mcuInterface->close();
    return true;
}

void Kvx410DriverCore::suspendForRst()
{
    if (isMcuBusy()) {
        qDebug() << "MCU is still BUSY, start Single Shot timer.";
        QTimer::singleShot(37, this, &Kvx410DriverCore::suspendForRst);
        return;
    }
    qDebug() << "MCU is not BUSY";
    releaseMcuLock();
    m_mcuActive = false;
    if (m_mcuInterface)
        m_mcuInterface->close();
}

bool Kvx410DriverCore::tryLockMcu()
{
    quint8 lock = 1;
    if (!m_node.readLock(lock))
        return false;
    // The lock this driver took and still holds is its own: taking it again (a start whose
    // parking found the MCU busy, then its activation) must not wait for itself.
    if (lock != 0)
        return m_mcuLockHeld;
    // the write is the driver's test-and-set: it fails when another process took the lock
    // between our read and this write
    m_mcuLockHeld = m_node.writeLock(1);
    return m_mcuLockHeld;
}

void Kvx410DriverCore::startWithoutMcu()
{
    m_mcuActive = false;
    if (m_mcuInterface)
        m_mcuInterface->close();
}

void Kvx410DriverCore::releaseMcuLock()
{
    // only the lock this driver took: a program that gives up the optics it never held (parked
    // at its start, or deactivated while parked) must not free the lock of the one that holds them
    if (!m_mcuLockHeld)
        return;
    m_node.writeLock(0);
    m_mcuLockHeld = false;
}

bool Kvx410DriverCore::putOutLeftLight(const QString &goneHolder, int timeoutMs)
{
    Kvx410Node node;
    if (!node.open())
        return false;
    QElapsedTimer clock;
    clock.start();
    const auto takeLock = [&node] {
        quint8 lock = 1;
        return node.readLock(lock) && lock == 0 && node.writeLock(1);
    };
    while (!takeLock()) {
        if (clock.elapsed() >= timeoutMs) {
            qWarning().noquote() << "(WRN) The MCU stayed locked: the light" << goneHolder << "left on stays.";
            node.close();
            return false;
        }
        QThread::msleep(10);
    }
    QByteArray holder;
    bool dark = true;
    if (node.readHolder(holder) && !holder.isEmpty() && QString::fromLatin1(holder).toLower() != goneHolder.toLower()) {
        qDebug().noquote() << "(DEV) The optics are held by" << QString::fromLatin1(holder) << "again: their light is theirs.";
    } else {
        McuInterface mcu(QStringLiteral("ttymxc1"), QString());
        mcu.setResponseTimeoutMs(qMax(1, timeoutMs - int(clock.elapsed())));
        QVector<int> off{int('A')};
        dark = mcu.m_McuErrorFlags == 0 && mcu.open()
               && mcu.sendCommand(McuInterface::LASER_SET_OUTPUT, McuInterface::MCU_PARAM_INT8, off, 0) && mcu.m_McuAck;
        QVector<int> sequenceOff{int('A')};
        dark = dark && mcu.sendCommand(McuInterface::SERIAL_LAMBDA_SET_OUTPUT, McuInterface::MCU_PARAM_INT8, sequenceOff, 1)
               && mcu.m_McuAck;
        mcu.close();
        if (dark)
            qWarning().noquote() << "(WRN) The holder of the optics" << goneHolder << "is gone with its light on: switched off.";
        else
            qWarning().noquote() << "(WRN) The light" << goneHolder << "left on could not be switched off: the MCU did not take it.";
    }
    node.writeLock(0);
    node.close();
    return dark;
}

bool Kvx410DriverCore::waitForMcuLock(int timeoutMs, bool logWaits)
{
    QElapsedTimer waited;
    waited.start();
    while (!tryLockMcu()) {
        if (logWaits)
            qDebug() << " Wait for MCU available";
        if (waited.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

bool Kvx410DriverCore::reopenMcuInterface()
{
    if (!waitForMcuLock(mcuLockTimeoutMs, true)) {
        qWarning() << "MCU lock not released within" << mcuLockTimeoutMs << "ms: MCU interface stays closed.";
        return false;
    }
    if (m_mcuInterface && m_mcuInterface->open()) {
        m_mcuActive = true;
        m_mcuInterface->testMcuInitStatus();
        return true;
    }
    qDebug() << "Failed to reopen the MCU Interface.";
    return false;
}

bool Kvx410DriverCore::sendMcuCommand(McuInterface::mcuCommand_t command, McuInterface::mcuParamId_t encoding,
                                      int channel)
{
    if (!m_hwNotShared && !m_mcuActive) {
        qDebug() << "Unable to send MCU command, Application is inactive.";
        return false;
    }
    if (!m_mcuInterface)
        return false;
    return m_mcuInterface->sendCommand(command, encoding, m_mcuParams, channel);
}

bool Kvx410DriverCore::setActiveWavelengths(const QBitArray &selection)
{
    m_mcuParams.clear();
    for (int i = 0; i < 4; ++i) {
        m_wavelengthFlags[i] = i < selection.size() && selection.testBit(i) ? 1 : 0;
        m_mcuParams << m_wavelengthFlags.at(i);
    }
    return sendMcuCommand(McuInterface::SERIAL_LAMBDA_SET_SELECTION, McuInterface::MCU_PARAM_INT8, 1);
}

bool Kvx410DriverCore::waitForFreeHardware(bool ownAccepted, int pollMs, int timeoutMs,
                                           const std::function<bool()> &stillWanted)
{
    QElapsedTimer waited;
    waited.start();
    qint64 checked = 0;
    for (;;) {
        const QString holder = getActiveApplication();
        if (holder.isEmpty() || (ownAccepted && holder.toLower() == m_appName))
            return true;
        if (stillWanted && waited.elapsed() - checked >= OwnerCheckMs) {
            checked = waited.elapsed();
            if (!stillWanted())
                return false;
        }
        if (waited.elapsed() >= timeoutMs) {
            qWarning() << "Hardware still held by" << holder << "after" << timeoutMs << "ms.";
            return false;
        }
        QThread::msleep(ulong(qMax(pollMs, 1)));
    }
}
