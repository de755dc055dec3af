#include "mcuinterface.h"

#include "commandrunner.h"
#include "firmwareversion.h"
#include "hwlog_p.h"
#include "instrroot.h"
#include "systemclock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include "ttyport.h"
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <cstring>

using HwLog::quoted;

namespace {

enum AnswerKind { Wait, Signal, WaitAndSignal };

struct CommandInfo
{
    bool valid;
    char object;
    char command;
    int firstObject;
    int lastObject;
    int paramId;
    bool init;
    bool replay;
    AnswerKind answer;
    char responseId;
    int delayMs;
    bool repetitive;
};

// code: object, command, object numbers, parameter id, init file, replayable, answer, repetitive
const CommandInfo commandTable[] = {
    /*  0 */ {true, 'S', 'T', 1, 1, 0, false, true, Wait, '-', 0, true},
    /*  1 */ {true, 'S', 'F', 0, 0, 0, true, true, Wait, '-', 0, false},
    /*  2 */ {true, 'P', 'I', 1, 1, 0, true, true, Wait, '-', 0, false},
    /*  3 */ {true, 'P', 'M', 1, 1, 0, false, false, Signal, 'M', 30, true},
    /*  4 */ {true, 'P', 'D', 1, 1, 0, false, false, WaitAndSignal, 'D', 0, false},
    /*  5 */ {true, 'P', 'R', 1, 1, 1, true, true, Wait, '-', 0, false},
    /*  6 */ {true, 'P', 'O', 1, 1, 4, true, true, Wait, '-', 0, false},
    /*  7 */ {true, 'P', 'T', 1, 1, 4, true, true, Wait, '-', 0, false},
    /*  8 */ {true, 'P', 'A', 1, 1, 2, true, true, Wait, '-', 0, false},
    /*  9 */ {true, 'P', 'S', 1, 1, 1, false, true, Wait, '-', 0, true},
    /* 10 */ {true, 'P', 'W', 1, 1, 2, false, true, Wait, '-', 0, false},
    /* 11 */ {true, 'P', 'E', 1, 1, 1, false, true, Wait, '-', 0, false},
    /* 12 */ {true, 'P', 'N', 1, 1, 0, false, true, Wait, '-', 0, true},
    /* 13 */ {true, 'L', 'I', 0, 0, 1, true, true, Wait, '-', 0, false},
    /* 14 */ {true, 'L', 'P', 1, 4, 2, false, true, Wait, '-', 0, false},
    /* 15 */ {true, 'L', 'S', 1, 4, 4, false, true, Wait, '-', 0, false},
    /* 16 */ {true, 'L', 'C', 1, 4, 2, false, true, Wait, '-', 0, false},
    /* 17 */ {true, 'L', 'M', 0, 0, 0, false, true, Wait, '-', 0, true},
    /* 18 */ {true, 'L', 'O', 0, 4, 1, false, true, Wait, '-', 0, false},
    /* 19 */ {true, 'L', 'Z', 0, 0, 1, true, true, Wait, '-', 0, false},
    /* 20 */ {true, 'L', 'z', 0, 0, 0, false, true, Wait, '-', 0, false},
    /* 21 */ {true, 'L', 'R', 1, 4, 4, false, true, Wait, '-', 0, true},
    /* 22 */ {true, 'L', 'A', 0, 0, 0, false, true, Wait, '-', 0, false},
    /* 23 */ {true, 'T', 'S', 1, 1, 1, false, true, Wait, '-', 0, false},
    /* 24 */ {true, 'T', 'T', 1, 1, 4, false, true, Wait, '-', 0, false},
    /* 25 */ {true, 'T', 'O', 1, 1, 1, false, true, Wait, '-', 0, false},
    /* 26 */ {true, 'T', 'R', 1, 1, 0, false, true, Wait, '-', 0, true},
    /* 27 */ {true, 'T', 'M', 1, 1, 1, false, true, Wait, '-', 0, false},
    /* 28 */ {true, 'D', 'I', 1, 1, 0, false, true, Wait, '-', 0, false},
    /* 29 */ {true, 'D', 'M', 1, 1, 0, false, false, Signal, 'M', 2, true},
    /* 30 */ {true, 'P', 'M', 1, 1, 0, false, false, Signal, 'T', 40, false},
    /* 31 */ {true, 'P', 'R', 1, 1, 1, false, true, Wait, '-', 0, false},
    /* 32 */ {true, 'L', 'T', 0, 0, 4, false, true, Wait, '-', 0, false},
    /* 33 */ {true, 'L', 't', 0, 0, 0, false, true, Wait, '-', 0, false},
    /* 34 */ {true, 'L', 'X', 0, 0, 1, false, true, Wait, '-', 0, false},
    /* 35 */ {true, 'C', 'T', 1, 1, 4, false, true, Wait, '-', 0, false},
    /* 36 */ {true, 'C', 'C', 1, 1, 0, false, true, Wait, '-', 0, false},
    /* 37 */ {true, 'C', 'S', 1, 1, 4, false, true, Wait, '-', 0, false},
    /* 38 */ {true, 'C', 'P', 1, 1, 4, false, true, Wait, '-', 0, false},
    /* 39 */ {true, 'P', 'M', 1, 1, 0, false, false, Signal, 'C', 30, true},
    /* 40 */ {true, 'L', 'p', 1, 4, 2, false, true, Wait, '-', 0, false},
    /* 41 */ {false, 0, 0, 1, 1, 0, false, false, Wait, '-', 0, false},
    /* 42 */ {false, 0, 0, 1, 1, 0, false, false, Wait, '-', 0, false},
    /* 43 */ {false, 0, 0, 1, 1, 0, false, false, Wait, '-', 0, false},
    /* 44 */ {true, 'G', 'M', 1, 1, 0, false, true, Wait, '-', 0, false},
    /* 45 */ {true, 'G', 'T', 1, 1, 4, false, true, Wait, '-', 0, false},
    /* 46 */ {false, 0, 0, 1, 1, 0, false, false, Wait, '-', 0, false},
    /* 47 */ {true, 'F', 'T', 1, 1, 0, false, true, Wait, '-', 0, false},
    /* 48 */ {true, 'P', 'P', 1, 1, 1, false, true, Wait, '-', 0, false},
};
const int commandCount = int(sizeof(commandTable) / sizeof(commandTable[0]));

// Checked like a wait command for object 1 with parameter id 0.
const CommandInfo invalidCommand = {false, '?', '?', 1, 1, 0, false, false, Wait, '-', 0, false};

QString hexFlags(quint32 flags)
{
    return quoted(QString::number(flags, 16).toUpper());
}

QByteArray upToNul(QByteArray data)
{
    const int nul = data.indexOf('\0');
    if (nul >= 0)
        data.truncate(nul);
    return data;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A field of 1 to 16 hexadecimal digits and nothing else, the form every answer's values take:
// read at once. Anything else (blanks, a prefix, a sign, too many digits) goes through the
// general conversion, which decides as it always did.
bool plainHex(const QByteArray &field, bool *ok)
{
    if (field.isEmpty() || field.size() > 16)
        return false;
    for (const char c : field) {
        if (hexDigit(c) < 0)
            return false;
    }
    *ok = true;
    return true;
}

qulonglong plainHexValue(const QByteArray &field)
{
    qulonglong value = 0;
    for (const char c : field)
        value = value << 4 | qulonglong(hexDigit(c));
    return value;
}

const char *const hyphens = "---------------------------------------------------------------------------";

} // namespace

McuInterface::McuInterface(const QString &portName, QString initCmdFileName, QObject *parent)
    : QObject(parent)
    , m_InitCmdFileName(std::move(initCmdFileName))
    , m_portName(portName)
    , m_devicePath(InstrumentRoot::path(QStringLiteral("/dev/") + portName))
    , m_McuResult(258, 0)
{
    HW_DBG(QStringLiteral("McuInterface::McuInterface:  Stored m_InitCmdFileName = ") + quoted(m_InitCmdFileName));
    // The line speed comes from stty before the port object exists; `open` sets it again.
    CommandRunner::run(QStringLiteral("stty"),
                       {QStringLiteral("-F"), m_devicePath, QStringLiteral("921600"), QStringLiteral("-echo")},
                       5000);
    m_SerialPort = new TtyPort(this);
    m_SerialPort->setPortName(m_devicePath);
    // Whether the port exists is decided by its device path: pseudo-terminals of the simulated
    // instrument are not among the system's serial devices.
    if (QFileInfo::exists(m_devicePath)) {
        HW_DBG(QStringLiteral("Valid Serial Port: ") + quoted(m_portName));
    } else {
        m_McuErrorFlags |= MCU_PORT_MISSING;
        HW_WRN(QStringLiteral("MCUInterface: Serial port ") + quoted(m_portName) + QStringLiteral(" doesn't exist!"));
    }
    if (readHwVersionInfoFile().startsWith(QLatin1String("4820-7003"))) {
        m_HwVerNumb = 1;
        HW_DBG(QStringLiteral("McuInterface::McuInterface(..): Hardware Version Number =  HW4820_7003"));
    } else {
        m_HwVerNumb = 0;
        HW_DBG(QStringLiteral("McuInterface::McuInterface(..): Hardware Version Number =  HW4820_7002"));
    }
    HW_DBG(QStringLiteral("Debug settings are taken from the framework's debug-flag header:"));
    HW_DBG(QStringLiteral("Print commands: false --- print responses: false --- hide repetitive commands: true"));
}

McuInterface::~McuInterface()
{
    if (m_SerialPort->isOpen())
        m_SerialPort->close();
}

bool McuInterface::open()
{
    m_SerialPort->clearError();
    if (!m_SerialPort->open()) {
        HW_DBG(QStringLiteral("Failed to open MCU serial port: ") + quoted(m_portName) + QStringLiteral(" / error code: ")
               + QString::number(m_SerialPort->error()));
        return false;
    }
    m_SerialPort->setBaudRate(921600);
    return true;
}

void McuInterface::close()
{
    HW_DBG(QStringLiteral("Close MCU serial port: ") + quoted(m_portName));
    m_SerialPort->close();
}

bool McuInterface::isOpen() const
{
    return m_SerialPort->isOpen();
}

void McuInterface::setError(quint32 bit, const QString &message)
{
    m_McuErrorFlags |= bit;
    HW_DBG(message);
}

QByteArray McuInterface::readAvailable()
{
    // take in what the line holds now, not only what the event loop has buffered so far
    while (m_SerialPort->waitForReadyRead(0)) {
    }
    return m_SerialPort->readAll();
}

bool McuInterface::sendCommand(mcuCommand_t command, mcuParamId_t paramId, QVector<int> &values, int objectId)
{
    m_McuErrorFlags = 0;
    m_PrintCommands = false;
    m_PrintResponses = false;
    m_RepetitiveCmd = false;
    m_HideRepetitive = true;

    if (m_McuBusy) {
        if (!m_EnabQueuing) {
            setError(MCU_BUSY, QStringLiteral("*** MCU_BUSY"));
            return false;
        }
        if (m_ExecutingQueued) {
            m_ExecutingQueued = false;
            setError(MCU_DEQUEUE_ERROR, QStringLiteral("*** MCU_DEQUEUE_ERROR"));
            return false;
        }
        if (m_CmdQueue.size() > MaxQueuedCommands - 1) {
            HW_DBG(QStringLiteral("Max. queue size reached"));
            return false;
        }
        HW_DBG(QStringLiteral("Added MCU command ") + QString::number(command) + QStringLiteral(" to queue"));
        m_CmdQueue.append({command, paramId, values, objectId});
        return true;
    }

    m_McuBusy = true;
    m_SignalResponse = false;
    m_RespId = '-';
    if (!m_SerialPort->isOpen())
        setError(MCU_SERIAL_PORT_NOT_OPEN, QStringLiteral("*** MCU_SERIAL_PORT_NOT_OPEN"));

    const bool known = command >= 0 && command < commandCount && commandTable[command].valid;
    const CommandInfo &info = known ? commandTable[command] : invalidCommand;
    if (!known)
        setError(MCU_INVALID_COMMAND, QStringLiteral("*** MCU_INVALID_COMMAND"));

    QString line = QLatin1Char(info.object) + QString::number(objectId) + QLatin1Char(info.command);
    if (info.answer == Signal) {
        m_MeasDelay = info.delayMs;
        m_RespId = info.responseId;
        m_SignalResponse = true;
    } else if (info.answer == WaitAndSignal) {
        m_SignalResponse = true;
        m_RespId = info.responseId;
    }
    m_RepetitiveCmd = info.repetitive;

    if (objectId < info.firstObject || objectId > info.lastObject)
        setError(MCU_INVALID_OBJECT_ID, QStringLiteral("*** MCU_INVALID_OBJECT_ID"));
    if (paramId != info.paramId)
        setError(MCU_INVALID_PARAM_ID, QStringLiteral("*** MCU_INVALID_PARAM_ID"));
    if (m_McuErrorFlags) {
        HW_DBG(QStringLiteral("sendCommand() - McuInterface error: ") + hexFlags(m_McuErrorFlags));
        m_McuBusy = false;
        return false;
    }
    if (m_ExecutingQueued && !info.replay) {
        HW_DBG(QStringLiteral("Do not execute queued command."));
        m_McuBusy = false;
        return true;
    }

    line += createParamSubString(paramId, values);
    if (info.init) {
        HW_DBG(QStringLiteral("Add command: ") + quoted(line) + QStringLiteral(" to init file"));
        QFile initFile(InstrumentRoot::path(m_InitCmdFileName));
        if (initFile.open(QIODevice::Append | QIODevice::Text)) {
            initFile.write(line.toLatin1() + '\n');
            initFile.close();
        } else {
            HW_DBG(QStringLiteral("Unable to open file: ") + quoted(m_InitCmdFileName));
        }
    }
    line += QLatin1Char('\r');
    if (m_PrintCommands && !(m_RepetitiveCmd && m_HideRepetitive))
        HW_DBG(QStringLiteral("MCU command <") + QString::number(m_ResponseCount) + QStringLiteral("> ")
               + quoted(line.left(line.size() - 1)) + QStringLiteral(" / ") + QString::number(line.size())
               + QStringLiteral(" bytes."));

    const QByteArray bytes = line.toLatin1();
    m_SerialPort->clear(TtyPort::Input);
    const qint64 accepted = m_SerialPort->write(bytes);
    const bool flushed = m_SerialPort->flush();
    QThread::msleep(5);
    if (accepted == bytes.size() && flushed)
        m_LastCmdHeader = bytes.left(2);
    else
        setError(MCU_CMD_WRITE_ERROR, QStringLiteral("*** MCU_CMD_WRITE_ERROR"));

    if (info.answer == Signal) {
        m_ReadLineRetries = 7;
        connect(m_SerialPort, &TtyPort::readyRead, this, &McuInterface::mcuMeasurementReady,
                Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
        return true;
    }
    if (m_SerialPort->waitForReadyRead(m_ResponseTimeoutMs)) {
        QThread::msleep(1);
        return processResponse();
    }
    setError(MCU_RESPONSE_TIMEOUT_ERROR, QStringLiteral("*** MCU_RESPONSE_TIMEOUT_ERROR"));
    m_McuBusy = false;
    m_McuAck = false;
    return false;
}

bool McuInterface::processResponse()
{
    m_McuResult.clear();
    if (m_SignalResponse && !m_SerialPort->canReadLine() && m_ReadLineRetries > 0) {
        QTimer::singleShot(3, this, [this] { processResponse(); });
        --m_ReadLineRetries;
        return false;
    }
    const QByteArray data = upToNul(readAvailable());
    if (m_PrintResponses && !(m_RepetitiveCmd && m_HideRepetitive)) {
        QString text = QString::fromLatin1(data);
        if (text.size() > 160)
            text = text.left(80) + QStringLiteral(".......") + text.right(60);
        text.chop(1);
        HW_DBG(QStringLiteral("MCU response <") + QString::number(m_ResponseCount) + QStringLiteral("> ")
               + QString::number(data.size()) + QStringLiteral(" bytes  /  ") + quoted(text));
    }
    ++m_ResponseCount;

    const int size = data.size();
    if (size < 4) {
        setError(MCU_RESP_SIZE_ERROR, QStringLiteral("*** MCU_RESP_SIZE_ERROR"));
    } else {
        if (data.at(0) != m_LastCmdHeader.leftJustified(2, 0).at(0))
            setError(MCU_RESP_OBJ_ERROR, QStringLiteral("*** MCU_RESP_OBJ_ERROR"));
        if (data.at(1) != m_LastCmdHeader.leftJustified(2, 0).at(1))
            setError(MCU_RESP_OII_ERROR, QStringLiteral("*** MCU_RESP_OII_ERROR"));
        if (data.at(2) == 'A')
            m_McuAck = true;
        else if (data.at(2) == 'N')
            m_McuAck = false;
        else
            setError(MCU_RESP_ACK_NACK_ERROR, QStringLiteral("*** MCU_RESP_ACK_NACK_ERROR"));
        const char pidChar = data.at(3);
        const bool pidValid = pidChar >= '0' && pidChar <= '4';
        const int pid = pidChar - '0';
        bool readValues = false;
        int declared = 0;
        if (!pidValid) {
            setError(MCU_RESP_INVALID_PID, QStringLiteral("*** MCU_RESP_INVALID_PID"));
        } else if (pid == 0) {
            if (size != 5)
                setError(MCU_RESP_SIZE_ERROR, QStringLiteral(" MCU_RESP_SIZE_ERROR"));
        } else if (size < 8) {
            setError(MCU_RESP_SIZE_ERROR, QStringLiteral("*** MCU_RESP_SIZE_ERROR"));
        } else {
            bool ok = false;
            declared = int(data.mid(4, 3).toUInt(&ok, 16));
            if (!ok || declared > 0xFFF)
                setError(MCU_RESP_NOP_ERROR, QStringLiteral("*** MCU_RESP_NOP_ERROR"));
            readValues = true;
        }
        if (!data.endsWith('\n'))
            setError(MCU_RESP_CMD_END_ERROR, QStringLiteral("MCU_RESP_CMD_END_ERROR"));
        if (readValues) {
            // The values between the header and the line end, split at every comma (an empty
            // field counts). Each field is copied into one buffer that keeps its capacity, so a
            // sample block of 258 values costs no allocation per value.
            const char *values = data.constData() + 8;
            const int length = qMax(0, size - 9);
            int count = 1;
            for (int i = 0; i < length; ++i)
                count += values[i] == ',' ? 1 : 0;
            if (count != declared)
                setError(MCU_RESP_PARAM_COUNT_MISMATCH,
                         QStringLiteral("*** MCU_RESP_PARAM_COUNT_MISMATCH - expected: ") + QString::number(declared)
                             + QStringLiteral(" / available: ") + QString::number(count));
            m_McuResult.reserve(count);
            QByteArray field;
            field.reserve(32);
            for (int start = 0; start <= length;) {
                int end = start;
                while (end < length && values[end] != ',')
                    ++end;
                field.resize(end - start);
                std::memcpy(field.data(), values + start, size_t(end - start));
                start = end + 1;
                bool ok = false;
                const qulonglong value = plainHex(field, &ok) ? plainHexValue(field) : field.trimmed().toULongLong(&ok, 16);
                if (!ok)
                    setError(MCU_RESP_INVALID_PARAM, QStringLiteral("*** MCU_RESP_INVALID_PARAM"));
                if (field.size() > 2 * pid)
                    HW_DBG(QStringLiteral("Response ") + quoted(QString::fromLatin1(data))
                           + QStringLiteral(" ---> detected param size is greater than expected: ")
                           + QString::number(field.size()) + QStringLiteral(" / ") + QString::number(2 * pid));
                m_McuResult.append(ok ? int(quint32(value)) : 0);
            }
        }
    }
    const bool result = m_McuErrorFlags == 0;
    if (!result)
        HW_DBG(QStringLiteral("processResponse() - McuInterface error: ") + hexFlags(m_McuErrorFlags));
    m_McuBusy = false;
    if (m_SignalResponse)
        emit responseAvailable(result, m_RespId);
    emit mcuIsReady();
    return result;
}

void McuInterface::mcuMeasurementReady()
{
    disconnect(m_SerialPort, &TtyPort::readyRead, this, &McuInterface::mcuMeasurementReady);
    QTimer::singleShot(m_MeasDelay, this, [this] { processResponse(); });
}

void McuInterface::setEnabQueuing(bool enable)
{
    m_EnabQueuing = enable;
    if (!enable)
        m_CmdQueue.clear();
}

bool McuInterface::executeQueuedCommand()
{
    if (m_CmdQueue.isEmpty())
        return true;
    m_ExecutingQueued = true;
    mcuSendCmdStruct_t entry = m_CmdQueue.takeFirst();
    HW_DBG(QStringLiteral("Perform MCU command ") + QString::number(entry.command) + QStringLiteral(" from queue."));
    const bool result = sendCommand(entry.command, entry.paramId, entry.values, entry.objectId);
    m_ExecutingQueued = false;
    return result;
}

bool McuInterface::sendCmdString(QString command, QString &response, int timeoutMs)
{
    if (timeoutMs < 250 || timeoutMs > 60000) {
        HW_DBG(QStringLiteral("Timeout ") + QString::number(timeoutMs)
               + QStringLiteral(" is out of range. Used value: 250 ms."));
        timeoutMs = 250;
    }
    command += QLatin1Char('\r');
    m_SerialPort->clear(TtyPort::Input);
    m_SerialPort->write(command.toLatin1());
    const bool flushed = m_SerialPort->flush();
    QThread::msleep(5);
    if (flushed) {
        QByteArray collected;
        for (;;) {
            const QByteArray chunk = m_SerialPort->read(100);
            if (!chunk.isEmpty()) {
                collected += chunk;
                continue;
            }
            if (!m_SerialPort->waitForReadyRead(timeoutMs))
                break;
        }
        if (collected.endsWith('\n'))
            collected.chop(1);
        response += QString::fromLatin1(collected);
        HW_DBG(QStringLiteral("Bytes delivered by MCU: ") + QString::number(collected.size()));
    }
    return flushed;
}

bool McuInterface::getParamAsString(int value, mcuParamId_t paramId, QString &text)
{
    text = QStringLiteral("0");
    if (paramId == MCU_PARAM_INT8 && (value < -127 || value > 127))
        return false;
    if (paramId == MCU_PARAM_INT16 && (value < -32767 || value > 32767))
        return false;
    text = value >= 0 ? QString::number(value, 16) : QString::number(quint64(qint64(value)), 16);
    return true;
}

QString McuInterface::createParamSubString(mcuParamId_t paramId, const QVector<int> &values)
{
    QString text = QString::number(int(paramId));
    if (paramId == MCU_PARAM_NONE)
        return text;
    text += QString::number(values.size(), 16).rightJustified(3, QLatin1Char('0')) + QLatin1Char(',');
    if (values.isEmpty()) {
        setError(MCU_PARAM_COUNT_MISMATCH, QStringLiteral("*** MCU_PARAM_COUNT_MISMATCH"));
        return text;
    }
    for (int value : values) {
        QString field;
        if (!getParamAsString(value, paramId, field))
            setError(MCU_PARAM_VALUE_OVERFLOW, QStringLiteral("*** MCU_PARAM_VALUE_OVERFLOW"));
        text += field + QLatin1Char(',');
    }
    text.chop(1);
    return text;
}

QString McuInterface::readHwVersionInfoFile()
{
    QFile file(InstrumentRoot::path(QStringLiteral("/var/tmp/hwVersionInfo.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readLine());
}

void McuInterface::writeInitStatusFile()
{
    QSaveFile file(InstrumentRoot::path(initStatusFileName()));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write((QStringLiteral("File created at: ") + SystemClock::now().toUTC().toString(Qt::TextDate)
                + QLatin1Char('\n'))
                   .toLatin1());
    file.commit();
}

void McuInterface::performMcuInitSequence()
{
    HW_DBG(QString::fromLatin1(hyphens));
    HW_DBG(QStringLiteral("Perform MCU Init sequence, read settings from file: ") + quoted(m_InitCmdFileName));
    m_CmdQueue.clear();
    QFile initFile(InstrumentRoot::path(m_InitCmdFileName));
    if (!initFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        HW_DBG(QStringLiteral("Unable to open file: ") + quoted(m_InitCmdFileName));
    } else {
        QStringList lines;
        QTextStream in(&initFile);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (!lines.contains(line))
                lines << line;
        }
        initFile.close();
        for (const QString &line : qAsConst(lines)) {
            HW_DBG(QStringLiteral("Send MCU init command: ") + quoted(line));
            m_SerialPort->clear(TtyPort::Input);
            m_SerialPort->write((line + QLatin1Char('\r')).toLatin1());
            m_SerialPort->flush();
            QThread::msleep(10);
            if (m_SerialPort->waitForReadyRead(2000)) {
                const QString answer = QString::fromLatin1(upToNul(readAvailable())).simplified();
                HW_DBG(QStringLiteral("Response: ") + quoted(answer));
            }
        }
    }
    if (!QFileInfo::exists(InstrumentRoot::path(initStatusFileName())))
        writeInitStatusFile();
    HW_DBG(QStringLiteral("McuInterface::performMcuInitSequence() has be done!"));
    HW_DBG(QString::fromLatin1(hyphens));
}

void McuInterface::testMcuInitStatus()
{
    if (!m_SerialPort->isOpen()) {
        HW_DBG(QStringLiteral("MCU serial port is not open, unable to perform testInitAfterStandby()"));
        return;
    }
    if (!QFileInfo::exists(InstrumentRoot::path(initStatusFileName())))
        performMcuInitSequence();
}

void McuInterface::prepareMcuStandby()
{
    QFile::remove(InstrumentRoot::path(initStatusFileName()));
}

QString McuInterface::getSwVersion()
{
    QString version = QStringLiteral("NA");
    m_McuBusy = true;
    const QByteArray command("S1V0\r");
    m_SerialPort->clear(TtyPort::Input);
    m_SerialPort->write(command);
    const qint64 pending = m_SerialPort->bytesToWrite();
    if (!m_SerialPort->flush()) {
        HW_WRN(QStringLiteral("Writing ") + QString::number(pending) + QStringLiteral(" bytes [")
               + quoted(QString::fromLatin1(command)) + QStringLiteral("]") + QStringLiteral(" to MCU failed!"));
    } else {
        QThread::msleep(10);
        if (!m_SerialPort->waitForReadyRead(2000)) {
            HW_DBG(QStringLiteral("McuInterface::getSwVersion(): No response from MCU!"));
        } else {
            const QString answer = QString::fromLatin1(upToNul(readAvailable())).simplified();
            if (answer.startsWith(QLatin1String("S1A"))) {
                const QStringList parts = answer.split(QLatin1Char(','), Qt::SkipEmptyParts);
                if (parts.size() == 2)
                    version = parts.at(1);
            }
        }
    }
    m_McuBusy = false;
    HW_DBG(QStringLiteral("McuInterface::getSwVersion(): ") + quoted(version));
    return version;
}

QString McuInterface::getMcuFirmwareFilename()
{
    QString prefix = firmwareDirectory();
    if (m_HwVerNumb == 1) {
        prefix += QStringLiteral("mcu_kvx410Ng_V");
        HW_DBG(QStringLiteral("McuInterface::getMcuFirmwareFilename(): HW4820_7003"));
    } else {
        prefix += QStringLiteral("mcu_kvx410_V");
        HW_DBG(QStringLiteral("McuInterface::getMcuFirmwareFilename(): HW4820_7002"));
    }
    m_McuSwVersion = getSwVersion();
    const QString mcuVersion = m_McuSwVersion == QLatin1String("NA") ? QString() : m_McuSwVersion.mid(1);

    QStringList versions;
    if (QDir(InstrumentRoot::path(firmwareDirectory())).exists()) {
        versions = FirmwareVersion::hexFileVersions(firmwareDirectory(), prefix);
    } else {
        qCritical().noquote() << QStringLiteral("No firmware directory ") + firmwareDirectory()
                                     + QStringLiteral(" available!");
    }
    QString result;
    if (versions.isEmpty()) {
        qCritical() << "No FIRMWARE file for MCU available!";
    } else {
        // the newest file by version number ("10" after "9"), not by character order
        const QString newest = FirmwareVersion::newest(versions);
        if (newest != mcuVersion || mcuVersion.isEmpty())
            result = prefix + newest + QStringLiteral(".hex");
    }
    HW_DBG(QStringLiteral("FIRMWARE file for update: ") + quoted(result));
    return result;
}
