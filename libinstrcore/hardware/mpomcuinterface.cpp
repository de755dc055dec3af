#include "mpomcuinterface.h"

#include "commandrunner.h"
#include "firmwareversion.h"
#include "instrroot.h"
#include "mpoplatformdriver.h"
#include "systemclock.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include "ttyport.h"
#include <QThread>
#include <QTimer>

#include <cstdlib>

#include <poll.h>

namespace {

const char *const PortName = "ttymxc1";
const char *const ResponseError = "Error in MpoMcuInterface::processResponse(): ";
// Longest run of the flash tool.
const int MpoFlashTimeoutMs = 300000;

struct Template
{
    int number;
    const char *text;
};

const Template commonTemplates[] = {{0, "S@T%"}, {1, "S@E%"}};
const Template transmitterTemplates[] = {
    {31, "L@A%"}, {32, "L@X%"}, {33, "L@G%"}, {34, "L@S%"}, {35, "L@C%"}, {36, "L@L%"}, {37, "L@R%"},
    {38, "G@W%"}, {39, "G@R%"}, {40, "G@E%"}, {41, "G@M%"}, {42, "G@T+"}, {43, "G@t%"},
};
const Template receiverTemplates[] = {
    {3, "P@D%"},  {4, "P@N%"},  {5, "P@P%"},  {6, "P@M+"},  {7, "P@G+"},  {8, "P@m+"},  {9, "P@F+"},
    {10, "P@L%"}, {11, "P@V%"}, {12, "P@A%"}, {13, "P@R%"}, {14, "P@E%"}, {15, "P@a%"}, {16, "P@O%"},
    {17, "P@T%"}, {18, "P@B%"}, {19, "P@W%"}, {20, "P@w%"}, {21, "P@J%"}, {22, "P@S%"}, {23, "P@K+"},
    {24, "P@k%"}, {25, "P@C+"}, {26, "P@r%"}, {27, "P@c%"}, {28, "P@Z%"}, {29, "P@Y%"}, {30, "P@H+"},
    {34, "L@S%"}, {44, "P@Q+"}, {45, "P@q%"},
};

QByteArray mpoUpToNul(QByteArray data)
{
    const int nul = data.indexOf('\0');
    if (nul >= 0)
        data.truncate(nul);
    return data;
}

// Reads a hexadecimal number the way the C conversion %x does: leading white space, an optional
// sign and an optional 0x; stops at the first character that is no hexadecimal digit.
bool scanHex(const QByteArray &piece, int &value)
{
    const QByteArray text = piece + '\0';
    char *end = nullptr;
    const long long v = std::strtoll(text.constData(), &end, 16);
    if (end == text.constData())
        return false;
    value = int(quint32(quint64(v)));
    return true;
}

} // namespace

MpoMcuInterface::MpoMcuInterface(QString deviceDriver, QString applicationId, mpoMcuInterfaceType_t type)
    : QObject(nullptr)
    , m_deviceDriver(std::move(deviceDriver))
    , m_driver(std::make_unique<MpoPlatformDriver>(m_deviceDriver))
{
    const bool transmitter = type == MPO_MCU_TX;
    m_firmwareFilePrefix = firmwareDirectory() + (transmitter ? QStringLiteral("mcu_mtv410tx_") : QStringLiteral("mcu_mtv410rx_"));

    const QString device = InstrumentRoot::path(serialDevice());
    if (QFileInfo::exists(device)) {
        qDebug() << "-> " << QStringLiteral("stty -F ") + serialDevice() + QStringLiteral(" 921600 -echo");
        CommandRunner::run(QStringLiteral("stty"),
                           {QStringLiteral("-F"), device, QStringLiteral("921600"), QStringLiteral("-echo")}, 5000);
        m_mcuPort = new TtyPort(this);
        m_mcuPort->setPortName(device);
        connect(m_mcuPort, &TtyPort::errorOccurred, this, [this](TtyPort::Error error) { portError(int(error)); });
    } else {
        qDebug() << "Serial device " << serialDevice() << "doesn't exist!";
    }

    if (!m_driver->open()) {
        qDebug() << "---> Unable to open Linux device driver: " << m_deviceDriver;
        m_driverHandle = -1;
    } else {
        m_driverHandle = m_driver->handle();
        if (!QFileInfo::exists(InstrumentRoot::path(statusFileName()))) {
            // A failed flash leaves no status file, so the next start checks again.
            if (updateMcuFirmware())
                writeStatusFile(applicationId);
        }
    }

    for (const Template &t : commonTemplates)
        m_commandTable.insert(t.number, QString::fromLatin1(t.text));
    if (transmitter)
        for (const Template &t : transmitterTemplates)
            m_commandTable.insert(t.number, QString::fromLatin1(t.text));
    else
        for (const Template &t : receiverTemplates)
            m_commandTable.insert(t.number, QString::fromLatin1(t.text));

    m_busyLineTimer = new QTimer(this);
    m_busyLineTimer->setInterval(BusyLinePollMs);
    connect(m_busyLineTimer, &QTimer::timeout, this, &MpoMcuInterface::observeBusyLine);
    m_freeLineTimer = new QTimer(this);
    m_freeLineTimer->setInterval(BusyLinePollMs);
    connect(m_freeLineTimer, &QTimer::timeout, this, &MpoMcuInterface::sendQueueWhenFree);
}

MpoMcuInterface::~MpoMcuInterface()
{
    m_driver->close();
    delete m_mcuPort;
}

bool MpoMcuInterface::openMcuPort()
{
    if (!m_mcuPort) {
        qDebug() << "Unable to open MCU port: " << QString::fromLatin1(PortName) << " / error code: "
                 << int(TtyPort::DeviceNotFoundError);
        return false;
    }
    if (m_mcuPort->isOpen()) {
        qDebug() << "MCU serial port: " << QString::fromLatin1(PortName) << " is already open";
        return true;
    }
    qDebug() << "Open MPO MCU serial port: " << QString::fromLatin1(PortName);
    m_mcuPort->clearError();
    if (!m_mcuPort->open()) {
        qDebug() << "Unable to open MCU port: " << QString::fromLatin1(PortName) << " / error code: "
                 << int(m_mcuPort->error());
        return false;
    }
    // the speed is set explicitly: a pseudo-terminal keeps no stty setting across opens
    m_mcuPort->setBaudRate(921600);
    m_portClosedByCaller = false;
    qDebug() << "Serial port " << QString::fromLatin1(PortName) << " successfully opened.";
    qDebug() << "Baudrate TX: " << m_mcuPort->baudRate(TtyPort::Output);
    qDebug() << "Baudrate RX: " << m_mcuPort->baudRate(TtyPort::Input);
    return true;
}

bool MpoMcuInterface::isLineHeldElsewhere() const
{
    return m_mcuPort && !m_mcuPort->isOpen() && m_mcuPort->error() == TtyPort::PermissionError;
}

void MpoMcuInterface::closeMcuPort()
{
    qDebug() << "Close MCU serial port: " << QString::fromLatin1(PortName);
    if (m_mcuPort)
        m_mcuPort->close();
    m_portClosedByCaller = true;
}

namespace {
bool isLineError(int error)
{
    return error == TtyPort::ResourceError || error == TtyPort::WriteError || error == TtyPort::ReadError;
}
} // namespace

bool MpoMcuInterface::lineLost()
{
    if (!m_mcuPort || !m_mcuPort->isOpen())
        return false;
    if (!isLineError(m_mcuPort->error()))
        return false;
    // The MCU's end of the line is gone: the line is closed and opened again by the next command.
    qWarning().noquote() << "MpoMcuInterface: " << PortName << " lost (" << m_mcuPort->errorString()
                         << ") at command " << m_cmdHeader << ": the line is opened again for the next one.";
    closeLostLine();
    return true;
}

void MpoMcuInterface::closeLostLine()
{
    // what was queued was meant for the MCU that went away: one that starts afresh gets only what
    // is given from now on
    if (!m_cmdQueue.isEmpty())
        qWarning().noquote() << "MpoMcuInterface: " << m_cmdQueue.size() << " queued commands dropped with the line.";
    m_cmdQueue.clear();
    m_mcuPort->close();
    ++m_lineGeneration;
}

void MpoMcuInterface::portError(int error)
{
    // Reported from inside the port's own calls (a read of a line whose other end hung up): the
    // line is looked at once they are over. A later line (closed and opened again) is not this one.
    if (!isLineError(error) || !isMcuPortOpen())
        return;
    const quint32 generation = m_lineGeneration;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_lineGeneration && isMcuPortOpen() && lineHungUp())
            dropLostLine();
    });
}

void MpoMcuInterface::resumeLineReading()
{
    if (m_mcuPort)
        m_mcuPort->setReadNotification(true);
}

bool MpoMcuInterface::lineHungUp() const
{
    if (!isMcuPortOpen())
        return false;
    pollfd line{int(m_mcuPort->handle()), POLLIN, 0};
    return ::poll(&line, 1, 0) == 1 && (line.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void MpoMcuInterface::dropLostLine()
{
    qWarning().noquote() << "MpoMcuInterface: " << PortName << " lost (" << m_mcuPort->errorString()
                         << "): the line is closed and opened again by the next command.";
    closeLostLine();
    if (m_watching && m_cmdTypeId == QLatin1Char('%')) {
        // its answer cannot come any more
        finishInFlight(true);
    } else {
        m_busyLineTimer->stop();
        m_watching = false;
        m_answerAwaited = false;
        resumeLineReading();
    }
    emit lineDropped();
}

bool MpoMcuInterface::ensurePortOpen()
{
    if (isMcuPortOpen())
        return true;
    if (!m_mcuPort || m_portClosedByCaller)
        return false;
    // the line failed: the MCU at its other end may be there again (a new pseudo-terminal at the
    // same path)
    m_mcuPort->clearError();
    if (!m_mcuPort->open())
        return false;
    m_mcuPort->setBaudRate(921600);
    qDebug() << "MCU serial port " << QString::fromLatin1(PortName) << " opened again.";
    emit lineRestored();
    return true;
}

bool MpoMcuInterface::isMcuPortOpen() const
{
    return m_mcuPort && m_mcuPort->isOpen();
}

void MpoMcuInterface::prepareToStandby()
{
    qDebug() << "MpoMcuInterface::prepareToStandby()";
    m_busyLineTimer->stop();
    m_freeLineTimer->stop();
    m_answerAwaited = false;
    m_watching = false;
    resumeLineReading();
    m_cmdQueue.clear();
    closeMcuPort();
}

bool MpoMcuInterface::resumeFromStandby()
{
    m_driver->wakeUp();
    return openMcuPort();
}

bool MpoMcuInterface::isBusyLineActive()
{
    quint8 busy = 0;
    m_driver->readBusyLine(busy);
    return busy != 0;
}

bool MpoMcuInterface::isMcuBusy()
{
    return isBusyLineActive() || m_busyLineTimer->isActive();
}

int MpoMcuInterface::readMcuStatusLines()
{
    quint32 status = 0;
    m_driver->readStatusLines(status);
    return int(status);
}

void MpoMcuInterface::sendBreak()
{
}

bool MpoMcuInterface::isAtomicCommand(mpoMcuCommand_t command) const
{
    const auto it = m_commandTable.constFind(int(command));
    return it != m_commandTable.constEnd() && it->endsWith(QLatin1Char('%'));
}

void MpoMcuInterface::addCommandToQueue(mpoMcuCommand_t command, const QVector<int> &params, uchar objectId)
{
    m_cmdQueue.append({command, params, objectId});
}

void MpoMcuInterface::processQueuedCommand()
{
    // The next command once the MCU is free (a call while it is busy leaves the queue as it is:
    // the end of the running command calls again). One that cannot go out (invalid, the line
    // gone) is dropped and the next one tried.
    while (!m_cmdQueue.isEmpty() && !isMcuBusy() && !m_answerAwaited) {
        const mpoMcuCommanddStruct_t entry = m_cmdQueue.takeFirst();
        if (!ensurePortOpen()) {
            qDebug().noquote() << "MpoMcuInterface::processQueuedCommand(): " << PortName << " is not open!";
            continue;
        }
        transmit(entry.command, entry.params, entry.objectId);
    }
}

bool MpoMcuInterface::removeQueuedCommand(mpoMcuCommand_t command, const QVector<int> &params, uchar objectId)
{
    for (int i = 0; i < m_cmdQueue.size(); ++i) {
        const mpoMcuCommanddStruct_t &entry = m_cmdQueue.at(i);
        if (entry.command == command && entry.params == params && entry.objectId == objectId) {
            m_cmdQueue.removeAt(i);
            return true;
        }
    }
    return false;
}

QByteArray MpoMcuInterface::readAvailable()
{
    while (m_mcuPort->waitForReadyRead(0)) {
    }
    return m_mcuPort->readAll();
}

bool MpoMcuInterface::canReadLine() const
{
    if (!m_mcuPort)
        return false;
    while (m_mcuPort->waitForReadyRead(0)) {
    }
    return m_mcuPort->canReadLine();
}

bool MpoMcuInterface::sendCommand(mpoMcuCommand_t command, const QVector<int> &params, uchar objectId)
{
    if (!ensurePortOpen()) {
        qDebug().noquote() << "MpoMcuInterface::sendCommand(): " << PortName << " is not open!";
        return false;
    }
    // An atomic answer still on its way counts as busy too: the write would discard it with the
    // unread input, or it would be read together with the next answer. Commands already waiting
    // go first: the MCU gets them in the order they were given.
    if (isMcuBusy() || m_answerAwaited || !m_cmdQueue.isEmpty()) {
        addCommandToQueue(command, params, objectId);
        processQueuedCommand();
        watchForFreeLine();
        return true;
    }
    return transmit(command, params, objectId);
}

void MpoMcuInterface::watchForFreeLine()
{
    // (behind a command in flight the queue goes on at its end)
    if (m_cmdQueue.isEmpty() || m_watching || m_answerAwaited || m_freeLineTimer->isActive())
        return;
    m_freeLineWaited.start();
    m_freeLineTimer->start();
}

void MpoMcuInterface::sendQueueWhenFree()
{
    // (a line its holder closed keeps its queue for the next command after it is opened again)
    if (m_cmdQueue.isEmpty() || m_watching || m_answerAwaited || (m_portClosedByCaller && !isMcuPortOpen())) {
        m_freeLineTimer->stop();
        return;
    }
    if (isBusyLineActive()) {
        // A busy line that never drops: the queue waits for the next command given.
        if (m_freeLineWaited.elapsed() > m_busyLineTimeoutMs) {
            qDebug() << "MpoMcuInterface: busy line time-out after" << m_busyLineTimeoutMs << "ms with"
                     << m_cmdQueue.size() << "commands queued";
            m_freeLineTimer->stop();
        }
        return;
    }
    m_freeLineTimer->stop();
    processQueuedCommand();
}

bool MpoMcuInterface::transmit(mpoMcuCommand_t command, const QVector<int> &params, uchar objectId)
{
    if (!m_commandTable.contains(int(command)) || objectId > 99 || params.size() > 4095) {
        qDebug() << "MpoMcuInterface::sendCommand() - method called with invalid parameters.";
        qDebug() << " -> Command: " << int(command) << " / number of parameters: " << params.size()
                 << " / object Id: " << int(objectId);
        return false;
    }
    QString text = m_commandTable.value(int(command));
    text.replace(QLatin1Char('@'), QString::number(objectId).rightJustified(2, QLatin1Char('0')));
    m_cmdTypeId = text.at(text.size() - 1);
    text.chop(1);
    text += QString::number(params.size(), 16).toUpper().rightJustified(3, QLatin1Char('0'));
    m_cmdHeader = text;
    for (int p : params)
        text += QLatin1Char(',') + QString::number(quint32(p), 16);
    text += QLatin1Char('\r');
    convertCommand(text);

    m_mcuPort->clear(TtyPort::Input);
    m_mcuPort->clearError();
    const qint64 written = m_mcuPort->write(text.toLatin1());
    m_mcuPort->flush();
    if (written < 0 || lineLost())
        return false; // nothing was sent and no answer comes
    m_lineRetries = 0;
    m_inFlight.start();

    if (m_cmdTypeId == QLatin1Char('%')) {
        m_answerAwaited = true;
        m_watching = true;
        // The answer is read once the busy line has dropped: its arrival need not wake the
        // program (it waits in the driver until then).
        m_mcuPort->setReadNotification(false);
        m_busyLineTimer->start();
        return true;
    }
    if (m_cmdTypeId == QLatin1Char('+')) {
        bool accepted = false;
        if (m_mcuPort->waitForReadyRead(55)) {
            // the whole response line, if it follows within the guaranteed time
            QElapsedTimer line;
            line.start();
            while (!m_mcuPort->canReadLine() && line.elapsed() < 55 && m_mcuPort->waitForReadyRead(5)) {
            }
            accepted = processResponse();
        }
        if (lineLost())
            return false;
        m_watching = true;
        m_busyLineTimer->start();
        if (!accepted) {
            qDebug() << "Trigger command response error!";
            return false;
        }
        return true;
    }
    qDebug().noquote() << "Unknown Command Type Id: " << QStringLiteral("'%1'").arg(m_cmdTypeId);
    return false;
}

bool MpoMcuInterface::processResponse()
{
    m_resultVector.clear();
    m_ackReceived = false;
    if (!m_mcuPort)
        return false;
    const QByteArray data = mpoUpToNul(readAvailable());
    const QString prefix = QString::fromLatin1(ResponseError);
    if (data.size() < 7) {
        qDebug() << prefix << "Too few characters in header.";
        return false;
    }
    bool parseError = false;
    const char status = data.at(3);
    if (status == 'A') {
        m_ackReceived = true;
    } else if (status == 'N') {
        qDebug() << "NACK in MCU response!";
    } else {
        qDebug() << " Unexpected status: " << status;
        parseError = true;
    }
    bool ok = false;
    const int count = data.mid(4, 3).toInt(&ok, 16);
    if (!ok) {
        qDebug() << prefix << "Header NOP conversion failed";
        parseError = true;
    }
    if (!data.endsWith('\n')) {
        qDebug() << prefix << "Missing end character";
        return false;
    }
    if (parseError)
        return false;
    if (count == 0)
        return true;
    const QList<QByteArray> pieces = data.mid(8, data.size() - 9).split(',');
    if (pieces.size() != count) {
        qDebug() << prefix << "Parameter count mismatch - expected: " << count << " / available: " << pieces.size();
        m_resultVector.clear();
        return false;
    }
    for (int i = 0; i < pieces.size(); ++i) {
        int value = 0;
        if (!scanHex(pieces.at(i), value))
            qDebug() << prefix << "Parameter " << QString::fromLatin1(pieces.at(i)) << " at position: " << i;
        m_resultVector.append(value);
    }
    convertResultVector();
    return true;
}

void MpoMcuInterface::finishInFlight(bool timedOut)
{
    m_busyLineTimer->stop();
    m_answerAwaited = false;
    m_watching = false;
    resumeLineReading();
    if (m_cmdTypeId == QLatin1Char('%')) {
        if (timedOut || !processResponse()) {
            if (timedOut) {
                m_resultVector.clear();
                m_ackReceived = false;
            }
            qDebug() << "Atomic command response error!";
        }
        emit atomicCommandFinished(m_cmdHeader);
    } else if (m_cmdTypeId == QLatin1Char('+')) {
        emit triggerCommandFinished(m_cmdHeader);
        // commands given while the trigger ran go out now (an atomic answer's receiver does this)
        processQueuedCommand();
    } else {
        qDebug().noquote() << "Unexpected command type: " << QStringLiteral("'%1'").arg(m_cmdTypeId);
    }
}

void MpoMcuInterface::observeBusyLine()
{
    // (a retry of a command that has ended meanwhile: the line was dropped)
    if (!m_watching)
        return;
    const bool timedOut = m_inFlight.isValid() && m_inFlight.elapsed() > m_busyLineTimeoutMs;
    if (isBusyLineActive() && !timedOut) {
        // The line is not read while an atomic answer is awaited: a line whose MCU end went
        // away meanwhile is found here, as a read would have found it.
        if (m_cmdTypeId == QLatin1Char('%') && lineHungUp()) {
            dropLostLine();
            return;
        }
        // A retry found the MCU busy again (it raised the line after the first look): follow the
        // line again rather than stop watching, or the command would never finish.
        if (!m_busyLineTimer->isActive())
            m_busyLineTimer->start();
        return;
    }
    if (timedOut) {
        // The busy line never dropped: give the command up instead of polling for ever.
        qDebug() << "MpoMcuInterface::observeBusyLine(): busy line time-out after" << m_busyLineTimeoutMs
                 << "ms, command" << m_cmdHeader;
        finishInFlight(true);
        return;
    }
    m_busyLineTimer->stop();
    if (m_cmdTypeId == QLatin1Char('%') && !canReadLine() && lineLost()) {
        finishInFlight(true); // no answer can come: given up at once
        return;
    }
    if (m_cmdTypeId == QLatin1Char('%') && !canReadLine() && m_lineRetries < MaxLineRetries) {
        qDebug() << "---> Line not yet ready, try it later!";
        ++m_lineRetries;
        QTimer::singleShot(LineRetryMs, this, &MpoMcuInterface::observeBusyLine);
        return;
    }
    finishInFlight(false);
}

void MpoMcuInterface::convertCommand(QString &command)
{
    if (m_conversionMode != 1 || !command.startsWith(QLatin1Char('P')) || command.size() < 4)
        return;
    const QChar letter = command.at(3);
    if (letter != QLatin1Char('R') && letter != QLatin1Char('O') && letter != QLatin1Char('M') && letter != QLatin1Char('m'))
        return;
    const QString id = command.mid(1, 2);
    if (id == QLatin1String("05"))
        command[2] = QLatin1Char('9');
    else if (id == QLatin1String("09"))
        command[2] = QLatin1Char('5');
}

void MpoMcuInterface::convertResultVector()
{
    if (m_conversionMode != 1 || !m_cmdHeader.startsWith(QLatin1Char('P')) || m_cmdHeader.size() < 4)
        return;
    auto swap = [this](int a, int b) {
        if (a < m_resultVector.size() && b < m_resultVector.size())
            std::swap(m_resultVector[a], m_resultVector[b]);
    };
    switch (m_cmdHeader.at(3).toLatin1()) {
    case 'D':
        swap(4, 8);
        break;
    case 'V':
        swap(12, 24);
        swap(13, 25);
        swap(14, 26);
        break;
    case 'k':
        swap(16, 32);
        swap(17, 33);
        swap(18, 34);
        swap(19, 35);
        break;
    case 'N':
        qDebug() << "No implementation for: " << m_cmdHeader;
        break;
    default:
        qDebug() << "(DEV)" << "void MpoMcuInterface::convertResultVector()" << ":"
                 << "No result conversion available / necessary for command: " << m_cmdHeader;
    }
}

QString MpoMcuInterface::processTestCommand(QString command)
{
    QString result = QStringLiteral("Error: ");
    m_testCmdResponse.clear();
    if (!isMcuPortOpen())
        return result + QStringLiteral("MCU Port is not open!");
    if (isBusyLineActive() || m_busyLineTimer->isActive() || m_answerAwaited)
        return result + QStringLiteral("MCU is BUSY!");
    command += QLatin1Char('\r');
    m_mcuPort->clear(TtyPort::Input);
    const qint64 written = m_mcuPort->write(command.toLatin1());
    if (written < 0 || !m_mcuPort->flush())
        return result + QStringLiteral("Writing command to MCU failed!");
    if (m_mcuPort->waitForReadyRead(5000)) {
        m_testLineRetries = 0;
        readTestCommandResponse();
    } else {
        result += QStringLiteral("Ready read timeout!");
    }
    // wait until the MCU has finished, but not for ever
    QElapsedTimer busy;
    busy.start();
    while (isBusyLineActive()) {
        if (busy.elapsed() > m_busyLineTimeoutMs) {
            result += QStringLiteral("Busy line timeout!");
            break;
        }
        QThread::msleep(5);
    }
    return result;
}

void MpoMcuInterface::readTestCommandResponse()
{
    if (!m_mcuPort)
        return;
    if (!canReadLine() && m_testLineRetries < MaxLineRetries) {
        ++m_testLineRetries;
        QTimer::singleShot(LineRetryMs, this, &MpoMcuInterface::readTestCommandResponse);
        return;
    }
    QByteArray data = mpoUpToNul(readAvailable());
    if (data.endsWith('\n'))
        data.chop(1);
    m_testCmdResponse += QString::fromLatin1(data);
}

QString MpoMcuInterface::getSwVersion()
{
    QString version = QStringLiteral("NA");
    const QString command = QStringLiteral("S01V000");
    if (openMcuPort()) {
        m_mcuPort->clear(TtyPort::Input);
        m_mcuPort->write((command + QLatin1Char('\r')).toLatin1());
        if (!m_mcuPort->flush()) {
            qDebug() << "Failed to write command " << command;
        } else if (!m_mcuPort->waitForReadyRead(55)) {
            qDebug() << "MpoMcuInterface::getSwVersion():  No response within guaranteeed response time.";
        } else {
            QElapsedTimer line;
            line.start();
            while (!m_mcuPort->canReadLine() && line.elapsed() < 55 && m_mcuPort->waitForReadyRead(5)) {
            }
            const QString answer = QString::fromLatin1(mpoUpToNul(readAvailable())).simplified();
            qDebug() << "MpoMcuInterface::getSwVersion(): " << answer;
            if (answer.startsWith(QLatin1String("S01A"))) {
                const QStringList parts = answer.split(QLatin1Char(','), Qt::SkipEmptyParts);
                if (parts.size() == 2)
                    version = parts.at(1);
            } else {
                qDebug() << "Command " << command << " caused unexpected response: " << answer;
            }
        }
    }
    closeMcuPort();
    return version;
}

bool MpoMcuInterface::updateMcuFirmware()
{
    const QString mcuVersion = getSwVersion();
    m_mcuSwVersion = mcuVersion;
    const bool noVersion = mcuVersion == QLatin1String("NA");

    QStringList versions;
    if (QDir(InstrumentRoot::path(firmwareDirectory())).exists()) {
        versions = FirmwareVersion::hexFileVersions(firmwareDirectory(), m_firmwareFilePrefix);
    } else {
        qDebug().noquote() << "No firmware directory " << firmwareDirectory() << " available!";
    }
    if (versions.isEmpty()) {
        qCritical() << "No FIRMWARE file for MPO MCU available!";
        return true;
    }
    // the newest file by version number ("V1.10" after "V1.9"), not by character order
    const QString latest = FirmwareVersion::newest(versions);
    qDebug() << "Current MCU SW: " << mcuVersion << " / latest version in firmware directory: " << latest;
    if (latest == mcuVersion && !noVersion)
        return true;

    const QString file = m_firmwareFilePrefix + latest + QStringLiteral(".hex");
    m_driver->setBootLine(1);
    const QString commandLine = QStringLiteral("/norv/bin/stm32flash -b 115200 -v -w ") + file + QLatin1Char(' ') + serialDevice();
    qDebug() << "Firmware change required: " << commandLine;
    const CommandResult result = CommandRunner::run(
        InstrumentRoot::path(QStringLiteral("/norv/bin/stm32flash")),
        {QStringLiteral("-b"), QStringLiteral("115200"), QStringLiteral("-v"), QStringLiteral("-w"),
         InstrumentRoot::path(file), InstrumentRoot::path(serialDevice())},
        MpoFlashTimeoutMs);
    m_driver->setBootLine(0);
    QThread::msleep(50);
    if (!result.succeeded()) {
        qWarning() << "MPO MCU firmware update failed:" << commandLine << "exit code" << result.exitCode
                   << (result.started ? "" : "(not started)") << (result.timedOut ? "(time-out)" : "");
        return false;
    }
    m_mcuSwVersion = latest;
    return true;
}

void MpoMcuInterface::writeStatusFile(const QString &applicationId)
{
    const QString path = statusFileName();
    QSaveFile file(InstrumentRoot::path(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qDebug() << "Unable to open status file " << path;
        return;
    }
    qDebug() << "Write status file: " << path;
    const QString date = QLocale::c().toString(SystemClock::now().toUTC(), QStringLiteral("ddd MMM d hh:mm:ss yyyy"));
    const QStringList lines{QStringLiteral("[DATE]"), date,
                            QStringLiteral("[APPLICATION]"), applicationId,
                            QStringLiteral("[SERIAL_DEVICE]"), serialDevice(),
                            QStringLiteral("[DEVICE_DRIVER]"), m_deviceDriver,
                            QStringLiteral("[DRIVER HANDLE]"), QString::number(m_driverHandle),
                            QStringLiteral("[SW VERSION]"), m_mcuSwVersion};
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLatin1());
    if (!file.commit())
        qDebug() << "Unable to open status file " << path;
}
