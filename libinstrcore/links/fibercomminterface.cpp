#include "fibercomminterface.h"

#include "hwlog_p.h"
#include "instrroot.h"

#include <QDebug>
#include <QFileInfo>
#include "ttyport.h"
#include <QStringList>

namespace {

// Corrupt headers in a row that are diagnosed in full; after them a flood of noise is dropped
// with one line until the next frame is delivered.
const int DiagnosedInARow = 16;
// Receive-buffer and payload texts in diagnostics are shown up to this many characters.
const int ShownChars = 512;

QString shown(const QString &text)
{
    if (text.size() <= ShownChars)
        return QLatin1Char('"') + text + QLatin1Char('"');
    return QLatin1Char('"') + text.left(ShownChars) + QStringLiteral("\"... (%1 characters)").arg(text.size());
}

void devLine(const QString &text)
{
    qDebug().noquote() << "(DEV)" << "void FiberCommInterface::readData()" << ":" << text;
}

void shortBanner()
{
    for (int i = 0; i < 3; ++i)
        devLine(QString(49, QLatin1Char('*')));
}

const char *const ParseAgainText = "FiberCommInterface::readData() recursivly call readData()";

} // namespace

FiberCommInterface::FiberCommInterface(const QString &portName, int baudRate, QObject *parent)
    : QObject(parent)
    , m_serialPort(nullptr)
    , m_txSerialNumb(0)
    , m_headerSep(QLatin1Char(','))
    , m_headerStart(QLatin1Char('<'))
    , m_headerEnd(QLatin1Char('>'))
    , m_portName(portName)
    , m_baudRate(baudRate)
{
    // Line speed and raw mode (no echo) are set by the port when it is opened; no shell command
    // is run.
    const QString device = InstrumentRoot::path(QStringLiteral("/dev/") + portName);
    m_serialPort = new TtyPort(device, this);

    bool found = false;
    const QStringList ports = TtyPort::systemPorts();
    for (const QString &name : ports) {
        qDebug() << "Valid Serial Port: " << name;
        if (name == portName)
            found = true;
    }
    if (!found && QFileInfo::exists(device))
        found = true;
    if (!found)
        qWarning().nospace() << "FiberCommInterface: Serial port " << portName << " doesn't exist!";
}

FiberCommInterface::~FiberCommInterface()
{
    if (m_serialPort->isOpen())
        close();
}

bool FiberCommInterface::open()
{
    m_serialPort->clearError();
    if (m_serialPort->isOpen()) {
        clearUART();
        HW_WRN(QStringLiteral("Serial port: ") + HwLog::quoted(m_portName) + QStringLiteral(" is already open."));
        return true;
    }
    // (8 data bits, no parity, one stop bit, no flow control: the port opens the line so)
    m_serialPort->setBaudRate(m_baudRate);
    const bool opened = m_serialPort->open();
    if (opened) {
        qDebug().nospace() << "Serial port " << m_portName << " successfully opened.";
        qDebug() << "Baudrate TX: " << m_serialPort->baudRate(TtyPort::Output);
        qDebug() << "Baudrate RX: " << m_serialPort->baudRate(TtyPort::Input);
    } else {
        qWarning() << "Failed to open Fiber serial port: " << m_portName << " / error code: "
                   << int(m_serialPort->error());
    }
    connect(m_serialPort, &TtyPort::readyRead, this, &FiberCommInterface::readData, Qt::UniqueConnection);
    return opened;
}

void FiberCommInterface::close()
{
    disconnect(m_serialPort, &TtyPort::readyRead, this, &FiberCommInterface::readData);
    clearUART();
    // a frame just written still leaves: only what came in is dropped
    if (m_serialPort->isOpen() && m_serialPort->bytesToWrite() > 0)
        m_serialPort->waitForBytesWritten(CloseDrainMs);
    m_serialPort->close();
}

bool FiberCommInterface::isOpen() const
{
    return m_serialPort->isOpen();
}

void FiberCommInterface::clearUART()
{
    if (m_serialPort->isOpen()) {
        m_serialPort->clear(TtyPort::Input);
        m_serialPort->readAll();
    }
    m_recvStr.clear();
    m_corruptInARow = 0;
}

QString FiberCommInterface::addMessageHeader(const QString &payload, const QString &msgId, quint32 serialNumb)
{
    QString frame = m_headerStart + QStringLiteral("00000") + m_headerSep + QString::number(serialNumb) + m_headerSep
        + msgId + m_headerEnd + payload;
    const QString length = QString::number(frame.size());
    if (length.size() <= 5)
        frame.replace(6 - length.size(), length.size(), length);
    return frame;
}

bool FiberCommInterface::sendMessage(const QString &payload, QString msgId, quint32 serialNumb)
{
    if (!m_serialPort->isOpen()) {
        qDebug() << "The serial fiber port must be open for sending message:" << payload;
        return false;
    }
    const quint32 serial = serialNumb == 0 ? quint32(m_txSerialNumb + 1) : serialNumb;
    const QString frame = addMessageHeader(payload, msgId, serial);
    if (frame.size() > MaxFrameChars) {
        // The length field cannot hold it: the receiver would cut the frame wrongly.
        HW_WRN(QStringLiteral("Frame of %1 characters (id %2) is longer than %3: not sent")
                   .arg(frame.size())
                   .arg(HwLog::quoted(msgId))
                   .arg(MaxFrameChars));
        return false;
    }
    if (serialNumb == 0)
        m_txSerialNumb = serial;
    const QByteArray bytes = frame.toLatin1();
    const qint64 written = m_serialPort->write(bytes);
    m_serialPort->flush();
    return written == bytes.size();
}

FiberCommInterface::headerData_t FiberCommInterface::getHeaderData(QString frame)
{
    headerData_t data;
    const int end = frame.indexOf(m_headerEnd);
    const QString header = end < 0 ? frame : frame.left(end + 1);
    const QStringList parts = header.mid(1, header.size() - 2).split(m_headerSep, Qt::SkipEmptyParts);
    if (parts.size() != 3) {
        qDebug() << "Header data mismatch: " << " 3 expected / receiced: " << parts.size();
        return data;
    }
    data.msgBytes = parts.at(0).toInt();
    data.dataBytes = data.msgBytes - header.size();
    bool ok = false;
    const qulonglong serial = parts.at(1).toULongLong(&ok);
    data.msgSerialNumb = ok ? quint32(serial) : 0;
    data.msgId = parts.at(2);
    return data;
}

FiberCommInterface::fiberMessage_t FiberCommInterface::getReceivedMessage()
{
    fiberMessage_t message;
    message.message = m_receivedMessage;
    message.msgId = m_headerData.msgId;
    message.msgSerialNumb = m_headerData.msgSerialNumb;
    m_receivedMessage.clear();
    m_headerData = headerData_t();
    return message;
}

void FiberCommInterface::printData()
{
    HW_DBG(QStringLiteral("m_recvStr : ") + HwLog::quoted(m_recvStr));
    HW_DBG(QStringLiteral("m_headerData.msgId : ") + HwLog::quoted(m_headerData.msgId));
    HW_DBG(QStringLiteral("m_receivedMessage : ") + HwLog::quoted(m_receivedMessage));
}

void FiberCommInterface::readData()
{
    // Every removal parses again from reading the port: a loop, so that no amount of corrupt
    // input deepens the stack.
    while (receivePass() == ParseAgain) {
    }
}

void FiberCommInterface::appendAvailable()
{
    if (!m_serialPort->isOpen())
        return;
    QByteArray chunk = m_serialPort->readAll();
    const int nul = chunk.indexOf('\0');
    if (nul >= 0)
        chunk.truncate(nul);
    if (chunk.isEmpty())
        return;
    m_recvStr += QString::fromLatin1(chunk);
    boundReceiveBuffer();
}

void FiberCommInterface::boundReceiveBuffer()
{
    if (m_recvStr.size() <= MaxReceiveBufferChars)
        return;
    // Only a frame that starts at the last header start can still complete; and only if it
    // is not already longer than any frame can be.
    const int last = m_recvStr.lastIndexOf(m_headerStart);
    const int drop = (last < 0 || m_recvStr.size() - last > MaxFrameChars) ? m_recvStr.size() : last;
    HW_WRN(QStringLiteral("Receive buffer over %1 characters: %2 characters that cannot be a frame dropped")
               .arg(MaxReceiveBufferChars)
               .arg(drop));
    m_recvStr.remove(0, drop);
}

void FiberCommInterface::removeFront(int count)
{
    m_recvStr.remove(0, count);
}

bool FiberCommInterface::diagnoseCorruption()
{
    ++m_corruptInARow;
    if (m_corruptInARow == DiagnosedInARow + 1)
        devLine(QStringLiteral("More corrupt input: dropped without further diagnostics until the next frame"));
    return m_corruptInARow <= DiagnosedInARow;
}

void FiberCommInterface::writeBanner()
{
    const QString stars(107, QLatin1Char('*'));
    for (int i = 0; i < 12; ++i)
        devLine(stars);
    devLine(QStringLiteral("If you see this message the device sw was broken before."));
    for (int i = 0; i < 12; ++i)
        devLine(stars);
}

FiberCommInterface::PassResult FiberCommInterface::receivePass()
{
    appendAvailable();
    const int headerStartPos = m_recvStr.indexOf(m_headerStart);
    const int headerEndPos = m_recvStr.indexOf(m_headerEnd);
    const int headerSepPos = m_recvStr.indexOf(m_headerSep);
    if (headerStartPos < 0 || headerEndPos < 0 || headerSepPos < 0)
        return Wait;
    const int secondHeaderStartPos = m_recvStr.indexOf(m_headerStart, headerStartPos + 1);

    // Order of the header markers.
    if (!(headerEndPos > headerStartPos && headerEndPos - headerStartPos > 8 && headerStartPos < headerSepPos
          && headerSepPos < headerEndPos)) {
        QString before;
        QString action;
        int removeCount = headerEndPos + 1;
        if (headerEndPos < headerStartPos) {
            before = QStringLiteral("headerEndPos < headerStartPos -> Header End before Header Start : e.g. \"><\" m_recvStr: ");
            action = QStringLiteral("Remove the Header End that comes before the Header Start");
        } else if (headerEndPos - headerStartPos <= 8) {
            before = QStringLiteral("(headerEndPos - headerStartPos) < 9 -> Message is too short : e.g. \"<023,1>\" or \"<00028,2>xx\" m_recvStr: ");
            action = QStringLiteral("Remove the message that is too short up to the Header End");
        } else if (headerSepPos < headerStartPos) {
            before = QStringLiteral("headerStartPos > headerSepPos -> Header Start after Header Seperator : e.g. \",<\" m_recvStr: ");
            action = QStringLiteral("Remove the Header Seperator that occured before Header Start");
            removeCount = headerSepPos + 1;
        } else {
            before = QStringLiteral("headerSepPos > headerEndPos -> Header Seperator after Header End : e.g. \"<><,\" or \"<00bxxYbxsxxx>x<00031,\" m_recvStr: ");
            action = QStringLiteral("Remove the message header that obviously doesn't contain a Header Seperator");
        }
        const bool diagnose = diagnoseCorruption();
        if (diagnose) {
            devLine(before + shown(m_recvStr));
            writeBanner();
            devLine(action);
        }
        removeFront(removeCount);
        if (diagnose)
            devLine(QLatin1String(ParseAgainText));
        return ParseAgain;
    }

    // Position of the header.
    if (headerStartPos > 0 || (secondHeaderStartPos != -1 && secondHeaderStartPos < headerEndPos)) {
        const bool leading = headerStartPos > 0;
        if (diagnoseCorruption()) {
            devLine((leading ? QStringLiteral("Characters before first header in m_recvStr: ")
                             : QStringLiteral("Second Header Start inside of Header"))
                    + shown(m_recvStr) + QStringLiteral(" / Error Code: ") + QString::number(int(m_serialPort->error())));
            removeFront(leading ? headerStartPos : secondHeaderStartPos);
            devLine(QLatin1String(ParseAgainText));
        } else {
            removeFront(leading ? headerStartPos : secondHeaderStartPos);
        }
        return ParseAgain;
    }

    // Frame length: a number that covers at least the header and fits the five-digit field.
    bool ok = false;
    const int msgBytes = m_recvStr.midRef(1, headerSepPos - 1).toInt(&ok);
    const int headerLength = headerEndPos + 1;
    if (!ok || msgBytes < headerLength || msgBytes > MaxFrameChars) {
        const bool diagnose = diagnoseCorruption();
        if (diagnose) {
            shortBanner();
            devLine(QStringLiteral("Getting msgBytes failed: ") + shown(m_recvStr));
        }
        removeFront(headerLength);
        if (diagnose) {
            devLine(QStringLiteral("Getting msgBytes failed: After deletion of corrupted header: ") + shown(m_recvStr));
            devLine(QStringLiteral("recursive call to delete the rest of the message"));
            shortBanner();
        }
        return ParseAgain;
    }
    if (m_recvStr.size() < msgBytes)
        return Wait;

    const QString frame = m_recvStr.left(msgBytes);
    const headerData_t header = getHeaderData(frame);
    const QString payload = header.msgId.isEmpty() ? QString() : frame.right(header.dataBytes);
    if (header.msgId.isEmpty() || payload.contains(m_headerStart) || payload.contains(m_headerEnd)) {
        // Cut short by a following frame (or a header without three fields): only this
        // header goes; the next pass drops the rest before the following frame.
        const bool diagnose = diagnoseCorruption();
        if (diagnose) {
            shortBanner();
            devLine(QStringLiteral("m_receivedMessage contains header signs < or > : ") + shown(payload));
        }
        removeFront(headerLength);
        if (diagnose) {
            devLine(QStringLiteral("deleted the header of the incomplete message : ") + shown(payload));
            devLine(QStringLiteral("recursive call to delete the rest of the message"));
            shortBanner();
        }
        return ParseAgain;
    }

    removeFront(msgBytes);
    m_headerData = header;
    m_receivedMessage = payload;
    m_corruptInARow = 0;
    emit messageAvailable();
    return m_recvStr.isEmpty() ? Wait : ParseAgain;
}
