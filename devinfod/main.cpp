// devinfod: answers HTTP requests on the loopback interface (port 43500, or DEVINFOD_PORT) with
// the instrument's device description, assembled anew for every request from the fragments in
// /etc/vexdeviced.d.

#include "boundedserver.h"
#include "connectionthreads.h"
#include "devicedescription.h"
#include "instrroot.h"
#include "toolusage.h"

#include <httplib.h>
#include <libxml/parser.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>

namespace {

constexpr const char *Host = "127.0.0.1";
constexpr int DefaultPort = 43500;
// The port the service listens on: DEVINFOD_PORT when set, else 43500.
constexpr const char *PortVariable = "DEVINFOD_PORT";

// The port of the environment, or -1 (with a message) when the setting is no port number.
int portSetting()
{
    const char *text = std::getenv(PortVariable);
    if (!text || !*text)
        return DefaultPort;
    char *end = nullptr;
    errno = 0;
    const long port = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || port < 1 || port > 65535) {
        std::fprintf(stderr, "devinfod: %s=\"%s\" is no port number (1 to 65535)\n", PortVariable, text);
        return -1;
    }
    return int(port);
}

} // namespace

int main(int argc, char **argv)
{
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: devinfod\n"
                                         "Serves the device description on http://127.0.0.1:43500/device.xml "
                                         "(DEVINFOD_PORT sets another port).\n",
                                         {}, 0);
        end != ToolUsage::GoOn)
        return end;
    const int Port = portSetting();
    if (Port < 0)
        return 2;
    // Requests are taken in only up to the limits: a body or header block beyond them is
    // answered 413 or 431 without being kept.
    devinfod::BoundedServer server;
    // A client that closes its connection early must not end the service.
    std::signal(SIGPIPE, SIG_IGN);
    // Set up the XML library once; parallel requests share its global state.
    xmlInitParser();

    const std::string directory = InstrumentRoot::resolve(devinfod::FragmentDirectory);
    server.Get(R"(/device\.xml)", [directory](const httplib::Request &, httplib::Response &response) {
        const devinfod::Description description = devinfod::buildDescription(directory, stdout);
        if (description.created) {
            response.set_content(description.xml, "text/xml");
        } else {
            response.status = 500;
            response.set_content("The device description could not be created.\n", "text/plain");
        }
    });
    server.Get("/", [](const httplib::Request &, httplib::Response &response) {
        response.set_content("Device_D Version 1.0", "text/plain");
    });

    // The port belongs to one service at a time: no SO_REUSEPORT sharing with a second instance.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // One thread per connection. Nothing is done between connections and the server is never
    // stopped from inside (the program ends by its signal), so the wait for a new connection
    // has no time limit: the idle service never wakes.
    server.set_idle_interval(0, 0);
    // Headers and body go out in separate writes: without this every answer on a kept-alive
    // connection waits for the client's delayed acknowledgement (about 40 ms).
    server.set_tcp_nodelay(true);
    server.new_task_queue = [] { return new devinfod::ConnectionThreads; };

    errno = 0;
    if (!server.bindTo(Host, Port)) {
        const int error = errno;
        std::fprintf(stderr, "devinfod: cannot listen on %s:%d%s%s\n", Host, Port, error ? ": " : "",
                     error ? std::strerror(error) : "");
        return 1;
    }
    server.run();
    return 0;
}
