/*
 * Hands writes from many callers to one worker thread, which runs them in batches. Run() queues a
 * pointer to a record on its own stack and sleeps; Work() takes a batch, runs it in one shared
 * transaction, stores each outcome and wakes its owner. The mutex guards the queue, the stop flag
 * and the outcomes.
 */
#include "app/groundbreaker-devserver/write_queue.h"

#include <vector>

namespace devserver {

// One caller's write and its outcome; lives on the caller's stack while it waits.
struct WriteQueue::Pending {
    std::function<void(DevDatabase&)> write;
    std::exception_ptr error;
    bool done = false;
    std::condition_variable finished;
};

WriteQueue::WriteQueue(const std::string& path) : db_(path) {
    worker_ = std::thread([this] { Work(); });
}

WriteQueue::~WriteQueue() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void WriteQueue::Run(std::function<void(DevDatabase&)> write) {
    Pending pending;
    pending.write = std::move(write);
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopping_) throw DatabaseError("the server is stopping");
    queue_.push_back(&pending);
    wake_.notify_one();
    pending.finished.wait(lock, [&] { return pending.done; });
    if (pending.error) std::rethrow_exception(pending.error);
}

void WriteQueue::Work() {
    std::vector<Pending*> batch;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and nothing is left to write
            // With 600 writes waiting, this turn takes 512 and the next one the other 88.
            while (!queue_.empty() && batch.size() < kMaxBatch) {
                batch.push_back(queue_.front());
                queue_.pop_front();
            }
        }
        // The mutex is free here, so callers can queue the next batch while this one commits.
        const std::vector<std::exception_ptr> errors =
            db_.InSharedTransaction(batch.size(), [&](std::size_t i) { batch[i]->write(db_); });
        {
            std::lock_guard<std::mutex> guard(mutex_);
            for (std::size_t i = 0; i < batch.size(); ++i) {
                batch[i]->error = errors[i];
                batch[i]->done = true;
                // Notified with the mutex held: the caller cannot return and destroy its record,
                // condition variable included, until the lock is released.
                batch[i]->finished.notify_one();
            }
        }
        batch.clear();
    }
}

}  // namespace devserver
