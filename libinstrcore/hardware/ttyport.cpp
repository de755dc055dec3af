#include "ttyport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct Speed
{
    int baud;
    speed_t code;
};

const Speed speeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

bool speedCode(int baud, speed_t &code)
{
    for (const Speed &s : speeds) {
        if (s.baud == baud) {
            code = s.code;
            return true;
        }
    }
    return false;
}

int baudOf(speed_t code)
{
    for (const Speed &s : speeds) {
        if (s.code == code)
            return s.baud;
    }
    return 0;
}

// A chunk of one write(2): what the line takes at once is far less anyway.
const qint64 WriteChunk = 64 * 1024;

bool isTransient(int errnoValue)
{
    return errnoValue == EAGAIN || errnoValue == EWOULDBLOCK || errnoValue == EINTR;
}

} // namespace

TtyPort::TtyPort(QObject *parent)
    : TtyPort(QString(), parent)
{
}

TtyPort::TtyPort(const QString &devicePath, QObject *parent)
    : QObject(parent)
    , m_path(devicePath)
{
    // (for queued connections and signal spies of errorOccurred)
    static const int errorType = qRegisterMetaType<TtyPort::Error>();
    Q_UNUSED(errorType)
}

TtyPort::~TtyPort()
{
    close();
}

void TtyPort::setPortName(const QString &devicePath)
{
    m_path = devicePath;
}

bool TtyPort::setBaudRate(int baud)
{
    speed_t code = 0;
    if (baud < 0 || (baud > 0 && !speedCode(baud, code))) {
        setError(UnsupportedOperationError);
        return false;
    }
    m_baud = baud;
    if (!isOpen() || baud == 0)
        return true;
    termios settings;
    if (::tcgetattr(m_fd, &settings) != 0 || ::cfsetispeed(&settings, code) != 0 || ::cfsetospeed(&settings, code) != 0
        || ::tcsetattr(m_fd, TCSANOW, &settings) != 0) {
        setSystemError(UnsupportedOperationError, errno);
        return false;
    }
    return true;
}

int TtyPort::baudRate(Direction direction) const
{
    if (!isOpen())
        return m_baud;
    termios settings;
    if (::tcgetattr(m_fd, &settings) != 0)
        return m_baud;
    return baudOf(direction == Input ? ::cfgetispeed(&settings) : ::cfgetospeed(&settings));
}

int TtyPort::openHeldAlone(const QString &devicePath, OpenStep *failedAt, int *errnoValue)
{
    auto fail = [failedAt, errnoValue](OpenStep step, int e, int fd) {
        if (fd >= 0)
            ::close(fd);
        if (failedAt)
            *failedAt = step;
        if (errnoValue)
            *errnoValue = e;
        return -1;
    };
    const int fd = ::open(QFile::encodeName(devicePath).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(OpenStep::Open, errno, -1);
    // Held alone: the lock is on the device (every path to it), released with the descriptor.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        return fail(e == EWOULDBLOCK ? OpenStep::InUse : OpenStep::Lock, e, fd);
    }
    termios settings;
    if (::tcgetattr(fd, &settings) != 0)
        return fail(OpenStep::NotATty, errno, fd);
    if (::ioctl(fd, TIOCEXCL) != 0)
        return fail(OpenStep::Exclusive, errno, fd);
    if (failedAt)
        *failedAt = OpenStep::Held;
    return fd;
}

bool TtyPort::open()
{
    if (isOpen()) {
        setError(OpenError);
        return false;
    }
    OpenStep failedAt = OpenStep::Held;
    int e = 0;
    const int fd = openHeldAlone(m_path, &failedAt, &e);
    if (fd < 0) {
        if (failedAt == OpenStep::InUse) {
            m_error = PermissionError;
            m_errorString = QStringLiteral("The device is in use by another program");
            emit errorOccurred(m_error);
        } else if (failedAt == OpenStep::NotATty) {
            m_error = UnsupportedOperationError;
            m_errorString = QStringLiteral("Not a serial device: ") + QString::fromLocal8Bit(std::strerror(e));
            emit errorOccurred(m_error);
        } else {
            setSystemError(OpenError, e);
        }
        return false;
    }
    termios settings;
    ::tcgetattr(fd, &settings);
    m_fd = fd;
    m_savedSettings = QByteArray(reinterpret_cast<const char *>(&settings), int(sizeof settings));
    if (!applySettings()) {
        e = errno;
        close();
        setSystemError(OpenError, e);
        return false;
    }
    m_readBuffer.clear();
    m_writeBuffer.clear();
    m_error = NoError;
    m_errorString.clear();
    m_readWanted = true;
    m_readFailed = false;
    m_readNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &TtyPort::lineReadable);
    m_writeNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &TtyPort::lineWritable);
    return true;
}

bool TtyPort::applySettings()
{
    termios settings;
    if (::tcgetattr(m_fd, &settings) != 0)
        return false;
    // Raw: no echo, no line editing, no signals, no character translation, no output processing.
    // cfmakeraw leaves VMIN 1 and VTIME 0: a non-blocking read of an empty line then fails with
    // EAGAIN, and a read of 0 bytes means the line hung up.
    ::cfmakeraw(&settings);
    settings.c_cflag &= tcflag_t(~(CSIZE | PARENB | CSTOPB | CRTSCTS));
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_iflag &= tcflag_t(~(IXON | IXOFF | IXANY | INPCK));
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    speed_t code = 0;
    if (m_baud > 0 && speedCode(m_baud, code)) {
        if (::cfsetispeed(&settings, code) != 0 || ::cfsetospeed(&settings, code) != 0)
            return false;
    }
    return ::tcsetattr(m_fd, TCSANOW, &settings) == 0;
}

void TtyPort::close()
{
    if (!isOpen())
        return;
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    if (m_savedSettings.size() == int(sizeof(termios))) {
        termios settings;
        std::memcpy(&settings, m_savedSettings.constData(), sizeof settings);
        ::tcsetattr(m_fd, TCSANOW, &settings);
    }
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
    m_savedSettings.clear();
    m_readBuffer.clear();
    m_writeBuffer.clear();
}

void TtyPort::clearError()
{
    m_error = NoError;
    m_errorString.clear();
}

void TtyPort::setError(Error error, int errnoValue)
{
    m_error = error;
    switch (error) {
    case NoError:
        m_errorString.clear();
        return;
    case NotOpenError:
        m_errorString = QStringLiteral("The device is not open");
        break;
    case TimeoutError:
        m_errorString = QStringLiteral("Operation timed out");
        break;
    case UnsupportedOperationError:
        m_errorString = QStringLiteral("Unsupported line setting");
        break;
    default:
        m_errorString = errnoValue != 0 ? QString::fromLocal8Bit(std::strerror(errnoValue)) : QStringLiteral("I/O error");
        break;
    }
    emit errorOccurred(error);
}

void TtyPort::setSystemError(Error fallback, int errnoValue)
{
    const bool opening = fallback == OpenError;
    Error error = fallback;
    switch (errnoValue) {
    case ENOENT:
        error = DeviceNotFoundError;
        break;
    case EACCES:
    case EPERM:
    case EBUSY:
        error = PermissionError;
        break;
    case ENXIO:
    case ENODEV:
        // no device behind the node
        error = opening ? DeviceNotFoundError : ResourceError;
        break;
    case EIO:
    case EBADF:
    case EPIPE:
        // the line went away under an open port
        error = opening ? OpenError : ResourceError;
        break;
    default:
        break;
    }
    setError(error, errnoValue);
}

QByteArray TtyPort::readAll()
{
    QByteArray data;
    data.swap(m_readBuffer);
    return data;
}

QByteArray TtyPort::read(qint64 maxSize)
{
    if (maxSize <= 0)
        return QByteArray();
    if (maxSize >= m_readBuffer.size())
        return readAll();
    const QByteArray data = m_readBuffer.left(int(maxSize));
    m_readBuffer.remove(0, int(maxSize));
    return data;
}

qint64 TtyPort::write(const QByteArray &data)
{
    if (!isOpen()) {
        setError(NotOpenError);
        return -1;
    }
    m_writeBuffer += data;
    if (!m_writeBuffer.isEmpty())
        setWriteNotification(true);
    return data.size();
}

bool TtyPort::flush()
{
    if (!isOpen()) {
        setError(NotOpenError);
        return false;
    }
    while (!m_writeBuffer.isEmpty()) {
        const qint64 written = writeToLine();
        if (written < 0)
            return false;
        if (written == 0)
            break; // the line is full: the rest follows as it takes it
    }
    setWriteNotification(!m_writeBuffer.isEmpty());
    return true;
}

bool TtyPort::clear(Direction directions)
{
    if (!isOpen()) {
        setError(NotOpenError);
        return false;
    }
    const bool input = (directions & Input) != 0;
    const bool output = (directions & Output) != 0;
    if (input)
        m_readBuffer.clear();
    if (output) {
        m_writeBuffer.clear();
        setWriteNotification(false);
    }
    return ::tcflush(m_fd, input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH) == 0;
}

qint64 TtyPort::readFromLine()
{
    qint64 total = 0;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n > 0) {
            m_readBuffer.append(chunk, int(n));
            total += n;
            continue;
        }
        const int e = n == 0 ? EIO : errno;
        if (n < 0 && e == EINTR)
            continue;
        if (n < 0 && isTransient(e))
            return total;
        // End of file or an I/O error: the other end of the line is gone (a pseudo-terminal's
        // master closed, a device unplugged). Nothing more is announced.
        m_readFailed = true;
        applyReadNotification();
        setSystemError(ReadError, e);
        return total > 0 ? total : -1;
    }
}

qint64 TtyPort::writeToLine()
{
    if (m_writeBuffer.isEmpty())
        return 0;
    const ssize_t n = ::write(m_fd, m_writeBuffer.constData(), size_t(qMin<qint64>(m_writeBuffer.size(), WriteChunk)));
    if (n > 0) {
        m_writeBuffer.remove(0, int(n));
        emit bytesWritten(n);
        return n;
    }
    const int e = n == 0 ? EIO : errno;
    if (n < 0 && isTransient(e))
        return 0;
    setWriteNotification(false);
    setSystemError(WriteError, e);
    return -1;
}

void TtyPort::announceRead()
{
    // Not again from inside a slot of its own (a slot that waits for more data).
    if (m_announcing)
        return;
    QPointer<TtyPort> self(this);
    m_announcing = true;
    emit readyRead();
    if (self)
        m_announcing = false;
}

void TtyPort::lineReadable()
{
    if (readFromLine() > 0)
        announceRead();
}

void TtyPort::lineWritable()
{
    writeToLine();
    if (isOpen())
        setWriteNotification(!m_writeBuffer.isEmpty());
}

void TtyPort::setReadNotification(bool on)
{
    m_readWanted = on;
    applyReadNotification();
}

void TtyPort::applyReadNotification()
{
    const bool on = m_readWanted && !m_readFailed;
    if (m_readNotifier && m_readNotifier->isEnabled() != on)
        m_readNotifier->setEnabled(on);
}

void TtyPort::setWriteNotification(bool on)
{
    if (m_writeNotifier && m_writeNotifier->isEnabled() != on)
        m_writeNotifier->setEnabled(on);
}

bool TtyPort::waitForReadyRead(int msecs)
{
    if (!isOpen()) {
        setError(NotOpenError);
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const int left = msecs < 0 ? -1 : int(qMax<qint64>(0, msecs - timer.elapsed()));
        pollfd line{m_fd, short(POLLIN | (m_writeBuffer.isEmpty() ? 0 : POLLOUT)), 0};
        const int ready = ::poll(&line, 1, left);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            setSystemError(ReadError, errno);
            return false;
        }
        if (ready == 0) {
            setError(TimeoutError);
            return false;
        }
        if ((line.revents & POLLOUT) != 0 && writeToLine() < 0)
            return false;
        if ((line.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) {
            const qint64 got = readFromLine();
            if (got > 0) {
                announceRead();
                return true;
            }
            if (got < 0)
                return false;
            if ((line.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
                setError(ResourceError);
                return false;
            }
        }
        if (msecs >= 0 && timer.elapsed() >= msecs) {
            setError(TimeoutError);
            return false;
        }
    }
}

bool TtyPort::waitForBytesWritten(int msecs)
{
    if (!isOpen()) {
        setError(NotOpenError);
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    while (!m_writeBuffer.isEmpty()) {
        const int left = msecs < 0 ? -1 : int(qMax<qint64>(0, msecs - timer.elapsed()));
        pollfd line{m_fd, POLLOUT, 0};
        const int ready = ::poll(&line, 1, left);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            setSystemError(WriteError, errno);
            return false;
        }
        if (ready == 0) {
            setError(TimeoutError);
            return false;
        }
        if ((line.revents & (POLLOUT | POLLHUP | POLLERR | POLLNVAL)) != 0 && writeToLine() < 0)
            return false;
        if (!m_writeBuffer.isEmpty() && msecs >= 0 && timer.elapsed() >= msecs) {
            setError(TimeoutError);
            return false;
        }
    }
    setWriteNotification(false);
    return true;
}

QStringList TtyPort::systemPorts()
{
    // The ttys that stand for a device (a UART, a USB serial adapter), not the virtual consoles.
    QStringList ports;
    const QDir ttys(QStringLiteral("/sys/class/tty"));
    const QStringList names = ttys.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        if (QFileInfo::exists(ttys.filePath(name + QStringLiteral("/device"))))
            ports << name;
    }
    return ports;
}
