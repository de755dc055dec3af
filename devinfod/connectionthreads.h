#ifndef CONNECTIONTHREADS_H
#define CONNECTIONTHREADS_H

#include <httplib.h>

#include <memory>

namespace devinfod {

// Serves every accepted connection on a thread of its own. Shutting down waits, looking every
// 10 ms, until no connection is being served any more.
class ConnectionThreads : public httplib::TaskQueue
{
public:
    ConnectionThreads();
    void enqueue(std::function<void()> serve) override;
    void shutdown() override;

    // Connections being served right now.
    int running() const;

private:
    struct Counter;
    std::shared_ptr<Counter> counter;
};

} // namespace devinfod

#endif
