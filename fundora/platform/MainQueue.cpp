#include "fundora/platform/MainQueue.h"

namespace fundora::platform {

void RunLoopQueue::post(std::function<void()> block) {
    {
        std::lock_guard lock(mutex_);
        blocks_.push_back(std::move(block));
    }
    posted_.notify_one();
}

bool RunLoopQueue::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (done()) return true;
        std::function<void()> block;
        {
            std::unique_lock lock(mutex_);
            if (!posted_.wait_until(lock, deadline, [this] { return !blocks_.empty(); }))
                return done();
            block = std::move(blocks_.front());
            blocks_.pop_front();
        }
        block();
    }
}

int RunLoopQueue::drain() {
    int ran = 0;
    for (;;) {
        std::function<void()> block;
        {
            std::lock_guard lock(mutex_);
            if (blocks_.empty()) return ran;
            block = std::move(blocks_.front());
            blocks_.pop_front();
        }
        block();
        ++ran;
    }
}

namespace {
std::mutex queueMutex;
std::shared_ptr<IMainQueue>& queueSlot() {
    static std::shared_ptr<IMainQueue> queue = std::make_shared<RunLoopQueue>();
    return queue;
}
}  // namespace

std::shared_ptr<IMainQueue> mainQueue() {
    std::lock_guard lock(queueMutex);
    return queueSlot();
}

void installMainQueue(std::shared_ptr<IMainQueue> queue) {
    std::lock_guard lock(queueMutex);
    queueSlot() = std::move(queue);
}

void postToMain(std::function<void()> block) { mainQueue()->post(std::move(block)); }

}  // namespace fundora::platform
