#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "app/groundbreaker-devserver/dev_database.h"

namespace devserver {

// The server's writes, done on a connection of their own by one thread. Writes that arrive while a
// commit is being synced wait for the next one, and that next transaction takes all of them: under load
// one disk sync serves many requests, and nobody waits longer than one sync for the others to gather.
// Run() returns only once its write is committed, so a request is answered only after that.
class WriteQueue {
public:
    // Opens a second connection to the database file at `path`; throws DatabaseError when it cannot.
    explicit WriteQueue(const std::string& path);
    // Finishes the writes already queued.
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Most writes one transaction takes.
    static constexpr std::size_t kMaxBatch = 512;

    // Runs `write` on the queue's connection in the next transaction and waits until that transaction is
    // committed. Rethrows what the write threw (its changes then undone, the others' kept), or the
    // DatabaseError of a transaction that could not commit. Safe from any thread.
    void Run(std::function<void(DevDatabase&)> write);

private:
    struct Pending;
    void Work();

    DevDatabase db_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Pending*> queue_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace devserver
