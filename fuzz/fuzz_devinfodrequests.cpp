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
        return created;
    }();
    return *s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        __builtin_trap();
    std::thread client([&] {
        const char *p = reinterpret_cast<const char *>(data);
        size_t left = size;
        while (left > 0) {
            const ssize_t n = ::send(ends[1], p, left, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            p += n;
            left -= size_t(n);
        }
        ::shutdown(ends[1], SHUT_WR);
    });
    std::string answers;
    std::thread reader([&] {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(ends[1], buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            answers.append(buffer, size_t(n));
        }
    });
    server().serveConnection(ends[0]);
    client.join();
    reader.join();
    ::close(ends[1]);
    if (!answers.empty() && answers.compare(0, 5, "HTTP/") != 0)
        __builtin_trap();
    return 0;
}
