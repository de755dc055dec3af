// What a client sends the device description service on one connection (requests, pipelined
// requests, partial ones, bodies): any bytes, through the service's own request framing
// (BoundedServer and its connection stream) on a socket pair. Nothing may crash or hang; the
// connection ends when the client's bytes do, and the answers are HTTP status lines.
#include "boundedserver.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

devinfod::BoundedServer &server()
{
    // Small limits, so that inputs of the fuzzer's size reach them.
    static devinfod::BoundedServer *s = [] {
        devinfod::RequestLimits limits;
        limits.headerBlock = 2048;
        limits.body = 1024;
        auto *created = new devinfod::BoundedServer(limits);
        created->Get(R"(/device\.xml)", [](const httplib::Request &, httplib::Response &response) {
            response.set_content("<device/>", "text/xml");
        });
        created->Post(R"(/device\.xml)", [](const httplib::Request &request, httplib::Response &response) {
            response.set_content(std::to_string(request.body.size()), "text/plain");
        });
        created->set_read_timeout(0, 200000);
        created->set_write_timeout(0, 200000);
        created->set_keep_alive_timeout(1);
        // Bound (never accepting): the server serves connections only while it has its socket.
        if (created->bind_to_any_port("127.0.0.1") <= 0)
            __builtin_trap();
        return created;
    }();
    return *s;
}

} // namespace

namespace {

void sendAll(int sock, const uint8_t *data, size_t size)
{
    const char *p = reinterpret_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::send(sock, p, size, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        p += n;
        size -= size_t(n);
    }
    ::shutdown(sock, SHUT_WR);
}

void receiveAll(int sock, std::string &into)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        into.append(buffer, size_t(n));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        __builtin_trap();
    // An input that fits the socket's buffers (with the answers to it) goes in before the
    // connection is served, on this thread; a larger one is written and read by threads.
    const size_t buffered = 64 * 1024;
    std::string answers;
    if (size <= buffered) {
        sendAll(ends[1], data, size);
        server().serveConnection(ends[0]);
        receiveAll(ends[1], answers);
    } else {
        std::thread client([&] { sendAll(ends[1], data, size); });
        std::thread reader([&] { receiveAll(ends[1], answers); });
        server().serveConnection(ends[0]);
        client.join();
        reader.join();
    }
    ::close(ends[1]);
    if (!answers.empty() && answers.compare(0, 5, "HTTP/") != 0)
        __builtin_trap();
    return 0;
}
