#include "app/models/rows/ReleaseQueue.h"

#include <new>
#include <system_error>

namespace relikto::rows {

ReleaseQueue::~ReleaseQueue() {
    if (!thread_.joinable()) return;
    thread_.request_stop();  // run() lets go of what is pending, then returns
    thread_.join();
}

void ReleaseQueue::release(std::vector<std::shared_ptr<const void>> values) {
    if (values.empty()) return;
    // Without a thread to be had, or memory to queue them, `values` goes here, on return.
    if (!thread_.joinable()) {
        try {
            thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
        } catch (const std::system_error&) {
            return;
        } catch (const std::bad_alloc&) {
            return;
        }
    }
    {
        std::lock_guard lock(mutex_);
        try {
            pending_.push_back(std::move(values));  // left as it was if it throws
        } catch (const std::bad_alloc&) {
            return;
        }
    }
    wake_.notify_one();
}

void ReleaseQueue::run(std::stop_token stop) {
    for (;;) {
        std::vector<std::vector<std::shared_ptr<const void>>> batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, stop, [this] { return !pending_.empty(); });
            batch.swap(pending_);
        }
        if (batch.empty() && stop.stop_requested()) return;
        batch.clear();  // the values go here, outside the lock
    }
}

}  // namespace relikto::rows
