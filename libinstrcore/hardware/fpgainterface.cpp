#include "fpgainterface.h"

#include "commandrunner.h"
#include "hwlog_p.h"
#include "instrroot.h"

#include <QFileInfo>
#include "ttyport.h"

using HwLog::quoted;

const char *const FpgaInterface::FPGA_WRITE = "w ";
const char *const FpgaInterface::FPGA_READ = "r ";
const char *const FpgaInterface::FPGA_FLASH_CMD = "/norv/bin/fpgaPSflash";

namespace {
// Longest run of the flash tool.
const int FlashTimeoutMs = 600000;

QString hex(quint32 value)
{
    return QString::number(value, 16);
}
} // namespace

FpgaInterface::FpgaInterface(const QString &ttyName, QObject *parent)
    : QObject(parent)
    , m_ttyName(ttyName)
{
    const QString device = InstrumentRoot::path(QStringLiteral("/dev/") + ttyName);
    serialPort = new TtyPort(this);
    serialPort->setPortName(device);
    CommandRunner::run(QStringLiteral("stty"),
                       {QStringLiteral("-F"), device, QStringLiteral("921600"), QStringLiteral("-echo")}, 5000);
    // Decided by the device path: pseudo-terminals are not among the system's serial devices.
    if (!QFileInfo::exists(device))
        HW_WRN(QStringLiteral("Serial port ") + quoted(ttyName)
               + QStringLiteral(" doesn't exist! No communication with FPGA!"));
}

FpgaInterface::~FpgaInterface()
{
    if (serialPort->isOpen())
        serialPort->close();
    delete serialPort;
}

bool FpgaInterface::open()
{
    if (serialPort->isOpen())
        serialPort->close();
    serialPort->clearError();
    if (!serialPort->open()) {
        HW_WRN(QStringLiteral("Failed to open FPGA serial port: ") + quoted(m_ttyName) + QStringLiteral(" / error code: ")
               + QString::number(serialPort->error()));
        m_closedByCaller = false;
        return false;
    }
    m_closedByCaller = false;
    m_reopened = false;
    serialPort->setBaudRate(921600);
    HW_DBG(QStringLiteral("Serial port ") + quoted(m_ttyName) + QStringLiteral(" successfully opened."));
    HW_DBG(QStringLiteral("Baudrate TX: ") + QString::number(serialPort->baudRate(TtyPort::Output)));
    HW_DBG(QStringLiteral("Baudrate RX: ") + QString::number(serialPort->baudRate(TtyPort::Input)));
    return true;
}

void FpgaInterface::close()
{
    HW_DBG(QStringLiteral("Close FPGA serial port: ") + quoted(m_ttyName));
    serialPort->close();
    m_closedByCaller = true;
}

bool FpgaInterface::isOpen() const
{
    return serialPort->isOpen();
}

bool FpgaInterface::ensureOpen()
{
    if (serialPort->isOpen())
        return true;
    if (m_closedByCaller)
        return false;
    serialPort->clearError();
    if (!serialPort->open())
        return false;
    serialPort->setBaudRate(921600);
    HW_DBG(QStringLiteral("Serial port ") + quoted(m_ttyName) + QStringLiteral(" opened again."));
    m_reopened = true;
    return true;
}

int FpgaInterface::sendCommandAndGetResponse(const QString &command, QVector<unsigned int> &values)
{
    int error = 0;
    if (!ensureOpen()) {
        error = NotOpen;
    } else if (serialPort->write(command.toUtf8()) < 0 || !serialPort->waitForBytesWritten(1000)) {
        error = WriteTimeout;
    } else if (!serialPort->waitForReadyRead(m_responseTimeoutMs)) {
        error = ResponseTimeout;
    } else {
        QByteArray data = serialPort->readAll();
        while (serialPort->waitForReadyRead(10))
            data += serialPort->readAll();
        data += serialPort->readAll();
        const int nul = data.indexOf('\0');
        if (nul >= 0)
            data.truncate(nul);
        const QString answer = QString::fromUtf8(data);
        if (!answer.startsWith(command))
            error |= EchoMismatch;
        const QString rest = answer.mid(command.size()).simplified();
        if (!rest.isEmpty()) {
            for (QString item : rest.split(QLatin1Char(','))) {
                item = item.trimmed();
                if (item.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
                    item = item.mid(2);
                bool ok = false;
                const uint value = item.toUInt(&ok, 16);
                values.append(ok ? value : 0u);
                if (!ok)
                    error |= BadValue;
            }
        }
    }
    m_lastError = error;
    if (error != 0) {
        values.clear();
        HW_DBG(quoted(command) + QStringLiteral(" caused error code: ") + QString::number(error)
               + QStringLiteral(". Response values are skipped."));
        // Nothing written or nothing answered: the FPGA (or the line to it) is gone. The line is
        // closed, which also drops a late answer, and the next access opens it again.
        if ((error & (WriteTimeout | ResponseTimeout)) != 0 && serialPort->isOpen()) {
            HW_WRN(QStringLiteral("No answer from the FPGA on ") + quoted(m_ttyName)
                   + QStringLiteral(": the line is opened again for the next access."));
            serialPort->close();
        }
    } else if (m_reopened) {
        m_reopened = false;
        emit lineRestored();
    }
    return values.size();
}

bool FpgaInterface::write(qint32 address, quint32 value)
{
    QVector<unsigned int> values;
    sendCommandAndGetResponse(QLatin1String(FPGA_WRITE) + hex(quint32(address)) + QLatin1Char(' ') + hex(value)
                                  + QLatin1Char(TERM_CHAR),
                              values);
    return m_lastError == 0;
}

quint32 FpgaInterface::read(qint32 address, quint32 mask)
{
    QVector<unsigned int> values;
    sendCommandAndGetResponse(QLatin1String(FPGA_READ) + hex(quint32(address)) + QLatin1Char(TERM_CHAR), values);
    return values.isEmpty() ? 0u : (values.first() & mask);
}

int FpgaInterface::readBlock(qint32 address, quint32 count, quint32 mask, QVector<unsigned int> &values)
{
    QVector<unsigned int> answer;
    sendCommandAndGetResponse(QLatin1String(FPGA_READ) + hex(quint32(address)) + QLatin1Char(' ') + hex(count)
                                  + QLatin1Char(TERM_CHAR),
                              answer);
    for (unsigned int v : qAsConst(answer))
        values.append(v & mask);
    return values.size();
}

quint32 FpgaInterface::readRamBlock16WideCyclic(quint32 minAddress, quint32 maxAddress, quint32 readAddress,
                                                int count, QVector<quint16> &out)
{
    if (maxAddress < minAddress) {
        HW_WRN(QStringLiteral("maxAddress is less than minAddress."));
        return 0;
    }
    if (readAddress < minAddress || readAddress > maxAddress) {
        HW_WRN(QStringLiteral("readAddress is out of range."));
        return 0;
    }
    const quint32 ringSize = maxAddress - minAddress;
    quint32 address = ringSize == 0 ? minAddress : minAddress + (readAddress - minAddress) % ringSize;
    QVector<unsigned int> words;
    if (ringSize == 0) {
        // an empty ring holds nothing to wrap around
        if (count > 0)
            readBlock(qint32(address), quint32(count), 0xFFFF, words);
    } else {
        // The ring ends before maxAddress: a block that reaches it continues at minAddress.
        qint64 remaining = qMax(0, count);
        while (remaining > 0) {
            const quint32 chunk = quint32(qMin<qint64>(remaining, maxAddress - address));
            const int before = words.size();
            readBlock(qint32(address), chunk, 0xFFFF, words);
            if (words.size() - before != int(chunk))
                break; // a failed piece ends the block: later words would not follow on
            remaining -= chunk;
            address = minAddress;
        }
    }
    out.clear();
    for (unsigned int w : qAsConst(words))
        out.append(quint16(w));
    return quint32(out.size());
}

quint32 FpgaInterface::readRamBlock16Wide(quint32 minAddress, quint32 maxAddress, quint32 readAddress,
                                          quint32 count, QVector<quint16> &out)
{
    if (quint64(readAddress) + count > maxAddress)
        count = maxAddress > readAddress ? maxAddress - readAddress : 0;
    return readRamBlock16WideCyclic(minAddress, maxAddress, readAddress, int(count), out);
}

bool FpgaInterface::load(const QString &imagePath)
{
    const QString image = imagePath.startsWith(QLatin1Char('/')) ? InstrumentRoot::path(imagePath) : imagePath;
    const CommandResult result =
        CommandRunner::run(InstrumentRoot::path(QLatin1String(FPGA_FLASH_CMD)), {image}, FlashTimeoutMs);
    if (!result.succeeded()) {
        HW_WRN(QStringLiteral("Loading FPGA image ") + quoted(imagePath) + QStringLiteral(" failed: ")
               + (!result.started ? QStringLiteral("flash tool not started")
                  : result.timedOut ? QStringLiteral("time-out")
                  : result.crashed  ? QStringLiteral("flash tool crashed")
                                    : QStringLiteral("exit code ") + QString::number(result.exitCode)));
        return false;
    }
    return true;
}
