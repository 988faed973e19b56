/*
 * Default timer service. Each scheduled timer owns a jthread that sleeps one interval, posts the
 * tick to the main queue, and repeats until it is stopped. The source sits in a ServiceSlot, so
 * installTimerSource can swap it and timerSource hands out whichever one is in force.
 */
#include "fundora/platform/Timers.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "fundora/platform/MainQueue.h"
#include "fundora/platform/ServiceSlot.h"

namespace fundora::platform {
namespace {

class ThreadTimer final : public ITimer {
public:
    ThreadTimer(double seconds, std::function<void()> tick)
        : valid_(std::make_shared<std::atomic<bool>>(true)), tick_(std::make_shared<std::function<void()>>(std::move(tick))) {
        const auto interval = std::chrono::duration<double>(seconds);
        thread_ = std::jthread([this, interval](std::stop_token stop) {
            std::mutex m;
            std::unique_lock lock(m);
            std::condition_variable_any cv;
            // The predicate is never true, so wait_for returns false both on timeout and when a
            // stop wakes it. The stop_requested test is what ends the loop; every plain timeout
            // posts exactly one tick.
            while (!cv.wait_for(lock, stop, interval, [] { return false; }) && !stop.stop_requested()) {
                postToMain([valid = valid_, tick = tick_] {
                    if (valid->load()) (*tick)();
                });
            }
        });
    }
    ~ThreadTimer() override { invalidate(); }
    void invalidate() override {
        // Clearing the flag first makes ticks already queued on the main queue do nothing. The
        // stop then wakes the thread at once, and the jthread destructor joins it.
        valid_->store(false);
        thread_.request_stop();
    }

private:
    std::shared_ptr<std::atomic<bool>> valid_;
    std::shared_ptr<std::function<void()>> tick_;
    std::jthread thread_;
};

class ThreadTimerSource final : public ITimerSource {
public:
    std::shared_ptr<ITimer> scheduleRepeating(double seconds, std::function<void()> tick) override {
        return std::make_shared<ThreadTimer>(seconds, std::move(tick));
    }
};

ServiceSlot<ITimerSource>& timerSlot() {
    static ServiceSlot<ITimerSource> source([] { return std::make_shared<ThreadTimerSource>(); });
    return source;
}

}  // namespace

std::shared_ptr<ITimerSource> timerSource() { return timerSlot().get(); }
void installTimerSource(std::shared_ptr<ITimerSource> source) { timerSlot().install(std::move(source)); }

}  // namespace fundora::platform
