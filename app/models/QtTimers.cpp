/*
 * Backs the platform timer source with one repeating, precise QTimer per scheduled timer, started
 * at once.
 */
#include "app/models/QtTimers.h"

#include <cmath>
#include <memory>

#include <QTimer>

namespace relikto {
namespace {

class QtTimer final : public fundora::platform::ITimer {
public:
    QtTimer(double seconds, std::function<void()> tick) : tick_(std::move(tick)) {
        timer_.setTimerType(Qt::PreciseTimer);
        // Negative seconds clamp to 0, and the rest rounds to whole milliseconds: 1.5 gives 1500
        // and 0.0004 gives 0, a zero-interval timer.
        timer_.setInterval(static_cast<int>(std::lround(std::max(seconds, 0.0) * 1000.0)));
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (tick_) tick_();
        });
        timer_.start();
    }
    void invalidate() override {
        timer_.stop();
        // Dropping the callback also releases what it captured; the null check in the lambda makes
        // any later timeout do nothing.
        tick_ = nullptr;
    }

private:
    QTimer timer_;
    std::function<void()> tick_;
};

}  // namespace

std::shared_ptr<fundora::platform::ITimer> QtTimerSource::scheduleRepeating(double seconds,
                                                                             std::function<void()> tick) {
    return std::make_shared<QtTimer>(seconds, std::move(tick));
}

}  // namespace relikto
