#pragma once
// The main queue: blocks posted from any thread run later on the main thread, one at
// a time, in the order they were posted. Engines reach their delegates only through it.
//
// The app installs a queue backed by Qt's event loop; tests and the command-line tool
// use RunLoopQueue and drive it with runUntil().
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace fundora::platform {

class IMainQueue {
public:
    virtual ~IMainQueue() = default;
    // Thread-safe. The block runs on the main thread, after every block posted before it.
    virtual void post(std::function<void()> block) = 0;
};

// A plain run loop for processes without a GUI event loop.
class RunLoopQueue final : public IMainQueue {
public:
    void post(std::function<void()> block) override;
    // Runs posted blocks on the calling thread until `done()` is true (checked after each
    // block and before waiting) or `timeout` passes. Returns whether `done()` became true.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Runs the blocks already posted, without waiting. Returns how many ran.
    int drain();

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> blocks_;
};

// The queue in force; a RunLoopQueue until something else is installed (nullptr
// installs a fresh RunLoopQueue).
std::shared_ptr<IMainQueue> mainQueue();
void installMainQueue(std::shared_ptr<IMainQueue> queue);
// Posts to the queue in force.
void postToMain(std::function<void()> block);

}  // namespace fundora::platform
