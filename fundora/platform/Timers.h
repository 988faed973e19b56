#pragma once
// Repeating timers whose ticks run on the main queue. The default source keeps one
// small thread per timer that posts each tick; tests install a source they fire by hand.
// A tick already posted when the timer is invalidated does not run.
#include <functional>
#include <memory>

namespace fundora::platform {

class ITimer {
public:
    virtual ~ITimer() = default;
    virtual void invalidate() = 0;
};

class ITimerSource {
public:
    virtual ~ITimerSource() = default;
    // Calls `tick` on the main queue every `seconds`, the first time one interval from now.
    virtual std::shared_ptr<ITimer> scheduleRepeating(double seconds, std::function<void()> tick) = 0;
};

std::shared_ptr<ITimerSource> timerSource();
void installTimerSource(std::shared_ptr<ITimerSource> source);

}  // namespace fundora::platform
