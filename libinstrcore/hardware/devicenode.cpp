#include "devicenode.h"

#include "devicenodeprotocol.h"
#include "instrroot.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Longest wait for the simulated driver's answer to one request.
const int SimulatedReplyTimeoutMs = 2000;
}

DeviceNode::DeviceNode(const QString &instrumentPath)
    : m_path(instrumentPath)
{
}

DeviceNode::~DeviceNode()
{
    close();
}

bool DeviceNode::open()
{
    if (m_fd >= 0)
        return true;
    const QByteArray resolved = QFile::encodeName(InstrumentRoot::path(m_path));
    struct stat st;
    if (::stat(resolved.constData(), &st) == 0 && S_ISSOCK(st.st_mode)) {
        sockaddr_un addr;
        std::memset(&addr, 0, sizeof(addr));
        addr.sun_family = AF_UNIX;
        if (resolved.size() >= int(sizeof(addr.sun_path))) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::memcpy(addr.sun_path, resolved.constData(), resolved.size());
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0) {
            const int e = errno;
            ::close(fd);
            errno = e;
            return false;
        }
        m_fd = fd;
        m_simulated = true;
        return true;
    }
    m_fd = ::open(resolved.constData(), O_RDWR | O_CLOEXEC);
    m_simulated = false;
    return m_fd >= 0;
}

void DeviceNode::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

int DeviceNode::ioctl(unsigned long request, void *arg)
{
    if (m_fd < 0) {
        errno = EBADF;
        return -1;
    }
    if (m_simulated)
        return simulatedIoctl(request, arg);
    return ::ioctl(m_fd, request, arg);
}

bool DeviceNode::notify(unsigned long request)
{
    using namespace DeviceNodeProtocol;
    const uint32_t code = uint32_t(request);
    if (!m_simulated || m_fd < 0 || argumentSize(code) != 0)
        return ioctl(request) >= 0;
    // answers of earlier notifications: taken off the socket, so that they never fill it
    char buffer[sizeof(Reply) + MaxArgumentSize];
    while (::recv(m_fd, buffer, sizeof(buffer), MSG_DONTWAIT) > 0) {
    }
    const Request head{code, 0u, ++m_sequence};
    return ::send(m_fd, &head, sizeof(head), MSG_NOSIGNAL) == ssize_t(sizeof(head));
}

int DeviceNode::simulatedIoctl(unsigned long request, void *arg)
{
    using namespace DeviceNodeProtocol;
    const uint32_t code = uint32_t(request);
    const uint32_t size = argumentSize(code);
    const uint32_t dir = direction(code);
    if (size > MaxArgumentSize || (size > 0 && !arg)) {
        errno = EFAULT;
        return -1;
    }
    // (on the stack: a poll of a line every few milliseconds allocates nothing)
    char message[sizeof(Request) + MaxArgumentSize];
    const uint32_t sequence = ++m_sequence;
    const uint32_t sent = (dir & DirWrite) ? size : 0u;
    Request head{code, sent, sequence};
    std::memcpy(message, &head, sizeof(head));
    if (sent > 0)
        std::memcpy(message + sizeof(head), arg, sent);
    if (::send(m_fd, message, sizeof(head) + sent, MSG_NOSIGNAL) != ssize_t(sizeof(head) + sent)) {
        errno = EIO;
        return -1;
    }
    // The answer of a request that was given up (it came too late) is skipped.
    char buffer[sizeof(Reply) + MaxArgumentSize];
    Reply reply;
    ssize_t got = 0;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int left = SimulatedReplyTimeoutMs - int(waited.elapsed());
        pollfd pfd{m_fd, POLLIN, 0};
        if (left <= 0 || ::poll(&pfd, 1, left) != 1) {
            errno = ETIMEDOUT;
            return -1;
        }
        got = ::recv(m_fd, buffer, sizeof(buffer), 0);
        if (got < ssize_t(sizeof(Reply))) {
            errno = EIO;
            return -1;
        }
        std::memcpy(&reply, buffer, sizeof(reply));
        if (reply.sequence == sequence)
            break;
    }
    if (reply.result < 0) {
        errno = reply.error;
        return -1;
    }
    // A read request's bytes, or those a driver wrote back into the argument of a write request.
    if (size > 0 && reply.size == size && got == ssize_t(sizeof(Reply) + size))
        std::memcpy(arg, buffer + sizeof(Reply), size);
    return reply.result;
}
