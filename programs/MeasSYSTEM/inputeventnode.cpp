#include "inputeventnode.h"

#include "devicenode.h"
#include "instrroot.h"

#include <QFile>
#include <QList>
#include <QtEndian>

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

InputEventNode::InputEventNode(const QString &instrumentPath)
    : m_path(instrumentPath)
{
}

InputEventNode::~InputEventNode()
{
    close();
}

bool InputEventNode::isOpen() const
{
    return m_fd >= 0 || m_simulated;
}

bool InputEventNode::open()
{
    if (isOpen())
        return true;
    const QByteArray resolved = QFile::encodeName(InstrumentRoot::path(m_path));
    struct stat st;
    if (::stat(resolved.constData(), &st) == 0 && S_ISSOCK(st.st_mode)) {
        std::unique_ptr<DeviceNode> node(new DeviceNode(m_path));
        if (!node->open())
            return false;
        m_simulated = std::move(node);
        return true;
    }
    m_fd = ::open(resolved.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    return m_fd >= 0;
}

bool InputEventNode::close()
{
    if (m_simulated) {
        m_simulated.reset();
        return true;
    }
    if (m_fd < 0)
        return true;
    const bool ok = ::close(m_fd) == 0;
    m_fd = -1;
    return ok;
}

QByteArray InputEventNode::read()
{
    QByteArray buffer(MaxReadBytes, '\0');
    int got = -1;
    if (m_simulated)
        got = m_simulated->ioctl(SimulatedRead, buffer.data());
    else if (m_fd >= 0)
        got = int(::read(m_fd, buffer.data(), size_t(buffer.size())));
    if (got <= 0)
        return QByteArray();
    buffer.truncate(got);
    return buffer;
}

bool InputEventNode::grab(bool on)
{
    int value = on ? 1 : 0;
    if (m_simulated)
        return m_simulated->ioctl(GrabRequest, &value) == 0;
    if (m_fd < 0)
        return false;
    // EVIOCGRAB takes the value itself, not a pointer to it.
    return ::ioctl(m_fd, GrabRequest, value) == 0;
}

QString InputEventNode::name()
{
    char buffer[128] = {};
    int rc = -1;
    if (m_simulated)
        rc = m_simulated->ioctl(NameRequest, buffer);
    else if (m_fd >= 0)
        rc = ::ioctl(m_fd, NameRequest, buffer);
    if (rc < 0)
        return QString();
    buffer[sizeof(buffer) - 1] = '\0';
    return QString::fromLatin1(buffer);
}

QList<InputEventRecord> InputEventRecord::parse(const QByteArray &data)
{
    QList<InputEventRecord> records;
    const int whole = data.size() / Size;
    for (int i = 0; i < whole; ++i) {
        const char *p = data.constData() + i * Size;
        InputEventRecord r;
        r.type = qFromLittleEndian<quint16>(p + 8);
        r.code = qFromLittleEndian<quint16>(p + 10);
        r.value = qFromLittleEndian<qint32>(p + 12);
        records << r;
    }
    return records;
}

QByteArray InputEventRecord::encode() const
{
    QByteArray out(Size, '\0');
    qToLittleEndian<quint16>(type, out.data() + 8);
    qToLittleEndian<quint16>(code, out.data() + 10);
    qToLittleEndian<qint32>(value, out.data() + 12);
    return out;
}
