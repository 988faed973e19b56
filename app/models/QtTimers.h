#pragma once
// Repeating timers on Qt's event loop: each tick runs on the GUI thread directly (no
// thread per timer). Schedule and invalidate on the GUI thread.
#include "fundora/platform/Timers.h"

namespace relikto {

class QtTimerSource final : public fundora::platform::ITimerSource {
public:
    std::shared_ptr<fundora::platform::ITimer> scheduleRepeating(double seconds, std::function<void()> tick) override;
};

}  // namespace relikto
