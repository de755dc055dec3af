#ifndef BOUNDEDSERVER_H
#define BOUNDEDSERVER_H

#include <httplib.h>

#include <cstddef>
#include <string>

namespace devinfod {

// How much of a request the service takes in.
struct RequestLimits
{
    // Request line and header lines together, line ends included.
    size_t headerBlock = 32 * 1024;
    // Request body.
    size_t body = 64 * 1024;
};

// The HTTP library's server with its own accept loop and connection streams, so that no request
// is taken in beyond the limits: a header block beyond its limit is answered 431 (414 while the
// request line is not complete), a body beyond its limit 413, and the connection is closed
// after the answer. Everything else (parsing, routing, handlers, keep-alive rules, time-outs) is
// the library's. The listening socket's backlog is SOMAXCONN.
class BoundedServer : public httplib::Server
{
public:
    explicit BoundedServer(const RequestLimits &limits = RequestLimits());

    // Binds and listens; false (errno set where the system set it) when that fails.
    bool bindTo(const std::string &host, int port);
    // Accepts connections and serves each on a task of `new_task_queue` until the accept call
    // fails; then waits for the task queue to shut down. False when accepting failed.
    bool run();

    const RequestLimits &limits() const { return m_limits; }

    // Serves the requests of one accepted connection (any stream socket) until it ends or is
    // refused, then closes it. run() calls it on a task for each connection.
    void serveConnection(int sock);

private:

    RequestLimits m_limits;
};

} // namespace devinfod

#endif
