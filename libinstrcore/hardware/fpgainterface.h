#ifndef FPGAINTERFACE_H
#define FPGAINTERFACE_H

#include "instrmcu_export.h"

#include <QObject>
#include <QString>
#include <QVector>

class TtyPort;

// Host side of the FPGA register link: one text command per register access ("w <addr> <value>",
// "r <addr>", "r <addr> <count>", hexadecimal, ended by CR), answered by the echo of the command
// and the register values. Every access waits for its answer. A line that failed (nothing
// written, no answer in time, a device error) is closed and opened again by the next access, so
// an FPGA that was gone is reached again once it is back (`lineRestored`).
class INSTRMCU_EXPORT FpgaInterface : public QObject
{
    Q_OBJECT

public:
    static const char *const FPGA_WRITE;     // "w "
    static const char *const FPGA_READ;      // "r "
    static const char TERM_CHAR = '\r';
    static const char *const FPGA_FLASH_CMD; // "/norv/bin/fpgaPSflash"

    // Error bits of one exchange.
    enum : int { WriteTimeout = 1, ResponseTimeout = 2, EchoMismatch = 4, BadValue = 8, NotOpen = 16 };

    // `ttyName` is the device name below /dev ("ttymxc1").
    FpgaInterface(const QString &ttyName, QObject *parent = nullptr);
    ~FpgaInterface() override;

    bool open();
    void close();

    int sendCommandAndGetResponse(const QString &command, QVector<unsigned int> &values);
    // True when the FPGA answered the write with its echo.
    bool write(qint32 address, quint32 value);
    quint32 read(qint32 address, quint32 mask);
    int readBlock(qint32 address, quint32 count, quint32 mask, QVector<unsigned int> &values);
    quint32 readRamBlock16WideCyclic(quint32 minAddress, quint32 maxAddress, quint32 readAddress, int count,
                                     QVector<quint16> &out);
    quint32 readRamBlock16Wide(quint32 minAddress, quint32 maxAddress, quint32 readAddress, quint32 count,
                               QVector<quint16> &out);
    // Loads an FPGA image with the flash tool; answers whether the tool succeeded.
    bool load(const QString &imagePath);

    int lastError() const { return m_lastError; }
    bool isOpen() const;

    // How long an exchange waits for the FPGA's answer (ResponseTimeoutMs unless changed; tests
    // shorten it). Values below 1 ms are taken as 1 ms.
    static constexpr int ResponseTimeoutMs = 5000;
    void setResponseTimeoutMs(int ms) { m_responseTimeoutMs = qMax(1, ms); }
    int responseTimeoutMs() const { return m_responseTimeoutMs; }

signals:
    // An access succeeded on a line opened again after it had failed: the FPGA at its other end
    // may have started afresh.
    void lineRestored();

private:
    // Opens again a line that failed or could not be opened; one closed by close() stays closed.
    bool ensureOpen();

    TtyPort *serialPort = nullptr;
    QString m_ttyName;
    int m_lastError = 0;
    int m_responseTimeoutMs = ResponseTimeoutMs;
    // Closed by close() (or never opened): accesses do not open the line. A line that failed
    // or did not open is opened again by the next access.
    bool m_closedByCaller = true;
    // Opened again after a failure; no access has succeeded since.
    bool m_reopened = false;
};

#endif
