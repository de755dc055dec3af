#include "kernelsimulator.h"

#include "devicenodeprotocol.h"
#include "instrroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

KernelSimulator::KernelSimulator(QObject *parent)
    : QObject(parent)
{
}

KernelSimulator::~KernelSimulator()
{
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it)
        ::close(it.key());
    for (auto &l : m_listeners) {
        ::close(l->fd);
        QFile::remove(l->path);
    }
    delete m_epollNotifier;
    if (m_epoll >= 0)
        ::close(m_epoll);
}

void KernelSimulator::addHandler(std::unique_ptr<DriverHandler> handler)
{
    handler->setCompletion([this](int fd, quint32 request, int result, const QByteArray &arg) {
        const auto it = m_connections.find(fd);
        if (it == m_connections.end())
            return;
        // the oldest deferred request of that code on that connection
        quint32 sequence = 0;
        for (int i = 0; i < it->deferred.size(); ++i) {
            if (it->deferred.at(i).first == request) {
                sequence = it->deferred.at(i).second;
                it->deferred.removeAt(i);
                break;
            }
        }
        sendReply(fd, request, result, arg, sequence);
    });
    m_handlers.push_back(std::move(handler));
}

bool KernelSimulator::start(QString *error)
{
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll < 0) {
        *error = QStringLiteral("cannot make an epoll set: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_epollNotifier = new QSocketNotifier(m_epoll, QSocketNotifier::Read, this);
    connect(m_epollNotifier, &QSocketNotifier::activated, this, &KernelSimulator::serveReady);
    // Nodes named in KERNELDRVSIM_WITHOUT (blank-separated) are not served: an instrument
    // whose driver did not load.
    const QStringList without =
        QString::fromLocal8Bit(qgetenv("KERNELDRVSIM_WITHOUT")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (auto &h : m_handlers)
        if (!without.contains(h->nodeName()) && !listenOn(QStringLiteral("/dev/") + h->nodeName(), h.get(), error))
            return false;
    return listenOn(controlSocketPath(), nullptr, error);
}

bool KernelSimulator::watch(int fd, QString *error)
{
    epoll_event event;
    std::memset(&event, 0, sizeof(event));
    event.events = EPOLLIN;
    event.data.fd = fd;
    if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) == 0)
        return true;
    if (error)
        *error = QStringLiteral("cannot watch a socket: ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// One pass over what is ready: each listener accepts one client, each connection gives one
// message. What is left keeps the set readable (level-triggered), and the next pass takes it.
void KernelSimulator::serveReady()
{
    epoll_event events[64];
    const int n = ::epoll_wait(m_epoll, events, 64, 0);
    for (int i = 0; i < n; ++i) {
        const int fd = events[i].data.fd;
        if (Listener *listener = m_listenerByFd.value(fd, nullptr))
            accept(listener);
        else
            readFrom(fd); // (a connection dropped earlier in this pass is no longer known)
    }
}

bool KernelSimulator::listenOn(const QString &instrumentPath, DriverHandler *handler, QString *error)
{
    const QString path = InstrumentRoot::path(instrumentPath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path); // a socket left behind by an earlier run
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sun_family = AF_UNIX;
    if (name.size() >= int(sizeof(addr.sun_path))) {
        *error = QStringLiteral("socket path too long: ") + path;
        return false;
    }
    std::memcpy(addr.sun_path, name.constData(), name.size());
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0 || ::listen(fd, 16) != 0) {
        *error = QStringLiteral("cannot listen on %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    if (!watch(fd, error)) {
        ::close(fd);
        return false;
    }
    auto listener = std::make_unique<Listener>();
    listener->fd = fd;
    listener->handler = handler;
    listener->path = path;
    m_listenerByFd.insert(fd, listener.get());
    m_listeners.push_back(std::move(listener));
    return true;
}

void KernelSimulator::accept(Listener *listener)
{
    const int fd = ::accept4(listener->fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    Connection c;
    c.client.fd = fd;
    ucred cred;
    socklen_t len = sizeof(cred);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0) {
        c.client.pid = cred.pid;
        // a device node's opener is named (holders, logs); a control command needs no name, and
        // the simulators send one per connection several times a second
        if (listener->handler) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(cred.pid));
            if (comm.open(QIODevice::ReadOnly))
                c.client.program = QString::fromLocal8Bit(comm.readAll().trimmed());
        }
    }
    c.handler = listener->handler;
    if (!watch(fd, nullptr)) {
        ::close(fd);
        return;
    }
    m_connections.insert(fd, c);
    if (c.handler)
        c.handler->opened(m_connections[fd].client);
}

void KernelSimulator::readFrom(int fd)
{
    auto it = m_connections.find(fd);
    if (it == m_connections.end())
        return;
    char buffer[65536];
    const ssize_t got = ::recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
        drop(fd);
        return;
    }
    if (got < 0)
        return;
    const QByteArray message(buffer, int(got));
    if (it->handler)
        serveIoctl(*it, message);
    else
        serveControl(*it, message);
}

void KernelSimulator::drop(int fd)
{
    auto it = m_connections.find(fd);
    if (it == m_connections.end())
        return;
    if (it->handler)
        it->handler->closed(it->client);
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    m_connections.erase(it);
}

void KernelSimulator::serveIoctl(Connection &connection, const QByteArray &message)
{
    using namespace DeviceNodeProtocol;
    int rc = -EINVAL;
    QByteArray arg;
    uint32_t code = 0;
    uint32_t sequence = 0;
    bool writtenBack = false;
    if (message.size() >= int(sizeof(Request))) {
        Request request;
        std::memcpy(&request, message.constData(), sizeof(request));
        code = request.request;
        sequence = request.sequence;
        const uint32_t size = argumentSize(code);
        const bool writes = direction(code) & DirWrite;
        if (request.size == (writes ? size : 0u) && message.size() == int(sizeof(Request) + request.size)) {
            arg = writes ? message.mid(sizeof(Request)) : QByteArray(int(size), '\0');
            const QByteArray given = arg;
            connection.deferred.append({code, sequence});
            rc = connection.handler->ioctl(connection.client, code, arg);
            if (rc == DriverHandler::ReplyLater)
                return;
            connection.deferred.removeOne({code, sequence});
            // A driver may write into an argument it was only given (as the MPO node does for
            // its read-back requests): the bytes go back as the kernel's copy to the caller would.
            writtenBack = writes && arg != given;
        }
    }
    sendReply(connection.client.fd, code, rc, arg, sequence, writtenBack);
}

void KernelSimulator::sendReply(int fd, quint32 code, int rc, QByteArray arg, quint32 sequence, bool writtenBack)
{
    using namespace DeviceNodeProtocol;
    Reply reply{rc < 0 ? -1 : rc, rc < 0 ? -rc : 0, 0, sequence};
    QByteArray out(sizeof(Reply), '\0');
    if (reply.result >= 0 && ((direction(code) & DirRead) || writtenBack)) {
        arg.resize(int(argumentSize(code)));
        reply.size = uint32_t(arg.size());
        out.append(arg);
    }
    std::memcpy(out.data(), &reply, sizeof(reply));
    ::send(fd, out.constData(), size_t(out.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
}

void KernelSimulator::serveControl(Connection &connection, const QByteArray &message)
{
    const QStringList words = QString::fromUtf8(message).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString answer = QStringLiteral("ERR unknown node");
    for (auto &h : m_handlers)
        if (h->nodeName() == words.value(0))
            answer = h->control(words.mid(1));
    const QByteArray out = answer.toUtf8();
    ::send(connection.client.fd, out.constData(), size_t(out.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
}
