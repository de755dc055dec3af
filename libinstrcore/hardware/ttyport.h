#ifndef TTYPORT_H
#define TTYPORT_H

#include "instrcore_export.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QSocketNotifier;

// A serial line (a tty device: a UART, a USB-ACM device or a pseudo-terminal) opened raw for the
// instrument's links: 8 data bits, no parity, one stop bit, no flow control, no echo, no line
// editing, at the speed given (or the line's own). Reads and writes never block the event loop:
// what arrives is taken into a buffer and announced by readyRead(), what is written is buffered
// and handed to the line as it takes it. waitForReadyRead() and waitForBytesWritten() block for
// the links that wait for an answer.
//
// The line is held alone: a second opener is refused (TIOCEXCL, and an exclusive flock(2) on the
// device itself, which also holds against a process with the right to override TIOCEXCL). The
// lock goes with the descriptor, so a killed holder leaves nothing behind and no lock file is
// written anywhere.
//
// A line whose other end has gone (a hangup, a device removed) reports ResourceError through
// errorOccurred() and announces nothing more; it stays open, so that its owner can look at it and
// close it. The line settings found at open() are put back at close().
class INSTRCORE_EXPORT TtyPort : public QObject
{
    Q_OBJECT

public:
    // The numbers are those logged as "error code".
    enum Error {
        NoError = 0,
        DeviceNotFoundError = 1,
        PermissionError = 2,
        OpenError = 3,
        WriteError = 7,
        ReadError = 8,
        ResourceError = 9,
        UnsupportedOperationError = 10,
        TimeoutError = 12,
        NotOpenError = 13
    };
    Q_ENUM(Error)

    enum Direction { Input = 1, Output = 2, AllDirections = Input | Output };

    explicit TtyPort(QObject *parent = nullptr);
    explicit TtyPort(const QString &devicePath, QObject *parent = nullptr);
    ~TtyPort() override;

    void setPortName(const QString &devicePath);
    QString portName() const { return m_path; }

    // The line speed in baud, set at open() (at once when the line is open); 0, the default,
    // keeps the speed the line has. False for a speed the line cannot take.
    bool setBaudRate(int baud);
    // The line's speed in the direction (input or output) while it is open, else the speed to
    // be set.
    int baudRate(Direction direction = Output) const;

    bool open();
    void close();
    bool isOpen() const { return m_fd >= 0; }
    // The file descriptor while the line is open, else -1.
    int handle() const { return m_fd; }

    Error error() const { return m_error; }
    QString errorString() const { return m_errorString; }
    void clearError();

    // What has arrived and not been read yet.
    qint64 bytesAvailable() const { return m_readBuffer.size(); }
    bool canReadLine() const { return m_readBuffer.contains('\n'); }
    QByteArray readAll();
    QByteArray read(qint64 maxSize);

    // Buffers the bytes for the line; their count, or -1 when the line is not open.
    qint64 write(const QByteArray &data);
    qint64 bytesToWrite() const { return m_writeBuffer.size(); }
    // Hands the line as much of the buffered bytes as it takes now, without waiting; false on a
    // write error or a line that is not open.
    bool flush();
    // Drops what waits in the given direction: unread input (here and in the driver), unwritten
    // output.
    bool clear(Direction directions = AllDirections);

    // Whether bytes that arrive are taken in and announced as they come (on, the default, again
    // at every open()). Off, they wait in the driver, and nothing wakes the event loop for them,
    // until a read is asked for: waitForReadyRead() (also with 0 ms) takes them in. A line that
    // failed stays silent when this is turned on again.
    void setReadNotification(bool on);
    bool readNotification() const { return m_readWanted; }

    // Blocks up to `msecs` until new bytes have arrived (readyRead() is emitted before it
    // returns true); writes buffered bytes meanwhile.
    bool waitForReadyRead(int msecs);
    // Blocks up to `msecs` until every buffered byte has been handed to the line; true at once
    // when nothing waits.
    bool waitForBytesWritten(int msecs);

    // The serial devices the system lists (names below /dev, such as "ttyS0").
    static QStringList systemPorts();

    // The rule of every serial line, also for a holder that reads the line itself (the probe
    // library's receive thread): the device opened read-write, non-blocking, not as the
    // controlling terminal, and held alone (an exclusive flock(2) on the device, then TIOCEXCL).
    // The descriptor (OpenStep Held), or -1 with the step that failed and its errno.
    enum class OpenStep { Held, Open, InUse, Lock, NotATty, Exclusive };
    static int openHeldAlone(const QString &devicePath, OpenStep *failedAt = nullptr, int *errnoValue = nullptr);

signals:
    void readyRead();
    void bytesWritten(qint64 bytes);
    void errorOccurred(TtyPort::Error error);

private:
    void setError(Error error, int errnoValue = 0);
    void setSystemError(Error fallback, int errnoValue);
    bool applySettings();
    // Reads what the driver holds into the buffer; the count, -1 on an error (reported).
    qint64 readFromLine();
    // Writes once from the buffer; the count, -1 on an error (reported).
    qint64 writeToLine();
    void announceRead();
    void lineReadable();
    void lineWritable();
    void setWriteNotification(bool on);
    void applyReadNotification();

    QString m_path;
    int m_baud = 0;
    int m_fd = -1;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QByteArray m_readBuffer;
    QByteArray m_writeBuffer;
    Error m_error = NoError;
    QString m_errorString;
    bool m_announcing = false;
    bool m_readWanted = true;
    // Reading failed (the line's other end is gone): the read notifier stays off.
    bool m_readFailed = false;
    // The settings found at open() (a struct termios), put back at close().
    QByteArray m_savedSettings;
};

#endif
