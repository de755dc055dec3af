#include "boundedserver.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace devinfod {

namespace {

int milliseconds(time_t sec, time_t usec)
{
    const long long ms = static_cast<long long>(sec) * 1000 + usec / 1000;
    return static_cast<int>(std::min<long long>(ms, 24LL * 3600 * 1000));
}

bool waitFor(int sock, short events, int timeoutMs)
{
    pollfd p{sock, events, 0};
    for (;;) {
        const int ready = ::poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0;
    }
}

void addressOf(int sock, bool peer, std::string &ip, int &port)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int result = peer ? ::getpeername(sock, reinterpret_cast<sockaddr *>(&address), &length)
                            : ::getsockname(sock, reinterpret_cast<sockaddr *>(&address), &length);
    ip.clear();
    port = 0;
    if (result != 0)
        return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto *in = reinterpret_cast<const sockaddr_in *>(&address);
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            ip = text;
        port = ntohs(in->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto *in = reinterpret_cast<const sockaddr_in6 *>(&address);
        if (::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text))
            ip = text;
        port = ntohs(in->sin6_port);
    }
}

// One accepted connection as the library's stream, counting what each request hands to the
// library: the header block from the request's start until its headers are parsed, then the
// body until the next request starts.
class ConnectionStream : public httplib::Stream
{
public:
    ConnectionStream(int sock, const RequestLimits &limits, int readTimeoutMs, int writeTimeoutMs)
        : m_sock(sock), m_limits(limits), m_readTimeoutMs(readTimeoutMs), m_writeTimeoutMs(writeTimeoutMs)
    {
    }

    bool is_readable() const override
    {
        return !m_refused && (m_begin < m_end || waitFor(m_sock, POLLIN, m_readTimeoutMs));
    }

    bool is_writable() const override { return !m_refused && waitFor(m_sock, POLLOUT, m_writeTimeoutMs); }

    ssize_t read(char *ptr, size_t size) override
    {
        if (m_refused)
            return -1;
        if (size == 0)
            return 0;
        if (m_begin == m_end) {
            if (!waitFor(m_sock, POLLIN, m_readTimeoutMs))
                return -1;
            ssize_t n;
            do {
                n = ::recv(m_sock, m_buffer, sizeof m_buffer, 0);
            } while (n < 0 && errno == EINTR);
            if (n <= 0)
                return n;
            m_begin = 0;
            m_end = static_cast<size_t>(n);
        }
        size_t n = std::min(size, m_end - m_begin);
        size_t &taken = m_inHeaders ? m_headerBytes : m_bodyBytes;
        const size_t limit = m_inHeaders ? m_limits.headerBlock : m_limits.body;
        if (taken >= limit) {
            if (!m_inHeaders)
                refuse(413, "Payload Too Large");
            else if (m_requestLineDone)
                refuse(431, "Request Header Fields Too Large");
            else
                refuse(414, "URI Too Long");
            return -1;
        }
        n = std::min(n, limit - taken);
        taken += n;
        if (m_inHeaders && !m_requestLineDone)
            m_requestLineDone = std::memchr(m_buffer + m_begin, '\n', n) != nullptr;
        std::memcpy(ptr, m_buffer + m_begin, n);
        m_begin += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (m_refused)
            return -1;
        return sendAll(ptr, size) ? static_cast<ssize_t>(size) : -1;
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override { addressOf(m_sock, true, ip, port); }
    void get_local_ip_and_port(std::string &ip, int &port) const override { addressOf(m_sock, false, ip, port); }
    socket_t socket() const override { return m_sock; }

    // Waits for the next request of a kept-alive connection.
    bool waitForRequest(int timeoutMs) const
    {
        return !m_refused && (m_begin < m_end || waitFor(m_sock, POLLIN, timeoutMs));
    }

    void startRequest()
    {
        m_inHeaders = true;
        m_requestLineDone = false;
        m_headerBytes = 0;
        m_bodyBytes = 0;
    }

    // The library has parsed the headers: from here on the body is counted. A body announced
    // beyond the limit is refused before any of it is read.
    void headersRead(const httplib::Request &request)
    {
        m_inHeaders = false;
        const std::string length = request.get_header_value("Content-Length");
        if (length.empty())
            return;
        errno = 0;
        char *end = nullptr;
        const unsigned long long announced = std::strtoull(length.c_str(), &end, 10);
        const bool number = end != length.c_str() && *end == '\0' && length[0] != '-';
        if (number && (errno == ERANGE || announced > m_limits.body))
            refuse(413, "Payload Too Large");
    }

    bool refused() const { return m_refused; }

    // After a refusal the client may still be sending: stop writing, take in and drop what
    // comes for a moment, so that closing does not reset the connection before the answer is
    // read.
    void linger()
    {
        if (!m_refused)
            return;
        ::shutdown(m_sock, SHUT_WR);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        char sink[4096];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !waitFor(m_sock, POLLIN, static_cast<int>(left.count())))
                return;
            const ssize_t n = ::recv(m_sock, sink, sizeof sink, 0);
            if (n == 0 || (n < 0 && errno != EINTR))
                return;
        }
    }

private:
    bool sendAll(const char *ptr, size_t size)
    {
        while (size > 0) {
            if (!waitFor(m_sock, POLLOUT, m_writeTimeoutMs))
                return false;
            const ssize_t n = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            ptr += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }

    void refuse(int status, const char *reason)
    {
        if (m_refused)
            return;
        const std::string answer = "HTTP/1.1 " + std::to_string(status) + ' ' + reason
                                   + "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
        sendAll(answer.data(), answer.size());
        m_refused = true;
    }

    int m_sock;
    RequestLimits m_limits;
    int m_readTimeoutMs;
    int m_writeTimeoutMs;
    char m_buffer[4096];
    size_t m_begin = 0;
    size_t m_end = 0;
    bool m_inHeaders = true;
    bool m_requestLineDone = false;
    size_t m_headerBytes = 0;
    size_t m_bodyBytes = 0;
    bool m_refused = false;
};

} // namespace

BoundedServer::BoundedServer(const RequestLimits &limits) : m_limits(limits)
{
    set_payload_max_length(limits.body);
}

bool BoundedServer::bindTo(const std::string &host, int port)
{
    if (!bind_to_port(host, port))
        return false;
    // The library listens with a backlog of 5: many clients connecting at once would wait for
    // SYN retransmits. Listening again on the bound socket only raises the backlog.
    return ::listen(svr_sock_, SOMAXCONN) == 0;
}

bool BoundedServer::run()
{
    std::unique_ptr<httplib::TaskQueue> queue(new_task_queue());
    // Wait for a new connection at most the idle interval at a time; without one (0) the wait
    // has no end, and the idle service wakes only for a client.
    const int idleMs = milliseconds(idle_interval_sec_, idle_interval_usec_);
    const int waitMs = idleMs > 0 ? idleMs : -1;
    bool ok = true;
    for (;;) {
        const socket_t listening = svr_sock_;
        if (listening == INVALID_SOCKET)
            break;
        if (!waitFor(listening, POLLIN, waitMs)) {
            queue->on_idle();
            continue;
        }
        const int sock = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (sock < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors or memory for a moment: try again shortly.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            ok = false;
            break;
        }
        const int one = 1;
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        queue->enqueue([this, sock] { serveConnection(sock); });
    }
    queue->shutdown();
    return ok;
}

void BoundedServer::serveConnection(int sock)
{
    {
        ConnectionStream stream(sock, m_limits, milliseconds(read_timeout_sec_, read_timeout_usec_),
                                milliseconds(write_timeout_sec_, write_timeout_usec_));
        const int keepAliveMs = milliseconds(keep_alive_timeout_sec_, 0);
        for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
            if (!stream.waitForRequest(keepAliveMs))
                break;
            stream.startRequest();
            bool closed = false;
            const bool ok = process_request(stream, left == 1, closed,
                                            [&stream](httplib::Request &request) { stream.headersRead(request); });
            if (!ok || closed || stream.refused())
                break;
        }
        stream.linger();
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

} // namespace devinfod
