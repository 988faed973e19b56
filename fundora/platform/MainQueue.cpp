/*
 * RunLoopQueue keeps a deque of blocks under a mutex. post() appends and wakes one waiter;
 * runUntil() and drain() take blocks from the front and run them after releasing the lock.
 * mainQueue() hands out the queue in a ServiceSlot, which defaults to a RunLoopQueue.
 */
#include "fundora/platform/MainQueue.h"

#include "fundora/platform/ServiceSlot.h"

namespace fundora::platform {

void RunLoopQueue::post(std::function<void()> block) {
    {
        std::lock_guard lock(mutex_);
        blocks_.push_back(std::move(block));
    }
    // The lock is already released here, so the woken thread can take the block at once.
    posted_.notify_one();
}

bool RunLoopQueue::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Checked before any wait, so a condition that is already true returns without running a
        // block.
        if (done()) return true;
        std::function<void()> block;
        {
            std::unique_lock lock(mutex_);
            // Returns false only when the deadline passes with nothing queued; done() then gets
            // one last check.
            if (!posted_.wait_until(lock, deadline, [this] { return !blocks_.empty(); }))
                return done();
            block = std::move(blocks_.front());
            blocks_.pop_front();
        }
        // Runs outside the lock, so the block may post; its blocks go to the back and run in this
        // same loop.
        block();
    }
}

// Loops until the deque is empty, so blocks posted by the blocks it runs also run before it
// returns.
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
ServiceSlot<IMainQueue>& queueSlot() {
    static ServiceSlot<IMainQueue> queue([] { return std::make_shared<RunLoopQueue>(); });
    return queue;
}
}  // namespace

std::shared_ptr<IMainQueue> mainQueue() { return queueSlot().get(); }
void installMainQueue(std::shared_ptr<IMainQueue> queue) { queueSlot().install(std::move(queue)); }

void postToMain(std::function<void()> block) { mainQueue()->post(std::move(block)); }

}  // namespace fundora::platform
