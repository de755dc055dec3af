#include "connectionthreads.h"

#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>

namespace devinfod {

// Shared with the detached threads, which may still hold it for a moment after the queue is gone.
struct ConnectionThreads::Counter
{
    mutable std::mutex mutex;
    int running = 0;
};

ConnectionThreads::ConnectionThreads() : counter(std::make_shared<Counter>()) {}

void ConnectionThreads::enqueue(std::function<void()> serve)
{
    {
        std::lock_guard<std::mutex> lock(counter->mutex);
        ++counter->running;
    }
    auto finished = [c = counter] {
        std::lock_guard<std::mutex> lock(c->mutex);
        --c->running;
    };
    try {
        std::thread([serve, finished] {
            serve();
            finished();
        }).detach();
    } catch (const std::system_error &) {
        // No thread to be had: serve this connection on the accepting thread rather than drop it.
        serve();
        finished();
    }
}

void ConnectionThreads::shutdown()
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (running() == 0)
            return;
    }
}

int ConnectionThreads::running() const
{
    std::lock_guard<std::mutex> lock(counter->mutex);
    return counter->running;
}

} // namespace devinfod
