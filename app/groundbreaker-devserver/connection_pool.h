#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace devserver {

// The HTTP server's workers. The server gives each accepted connection to one worker, which keeps it
// for as long as the connection stays alive, so a fixed handful of workers would leave the other
// connections waiting unanswered. This pool starts a thread whenever a connection arrives and none is
// free, up to `maxThreads`; past that, connections wait for a worker to come free.
class ConnectionPool : public httplib::TaskQueue {
public:
    explicit ConnectionPool(std::size_t maxThreads);
    ~ConnectionPool() override;

    void enqueue(std::function<void()> job) override;
    // Runs the jobs already queued, then joins every thread.
    void shutdown() override;

private:
    void Work();

    const std::size_t maxThreads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

}  // namespace devserver
