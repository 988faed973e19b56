#pragma once
// A replaceable process-wide service (main queue, timer source, folder chooser...):
// a default made on first use, which the app or a test may replace. Thread-safe;
// get() hands out a shared reference, so a replacement never pulls an object away
// from a caller using it.
#include <functional>
#include <memory>
#include <mutex>

namespace fundora::platform {

template <typename T>
class ServiceSlot {
public:
    explicit ServiceSlot(std::function<std::shared_ptr<T>()> makeDefault) : makeDefault_(std::move(makeDefault)) {}

    std::shared_ptr<T> get() {
        std::lock_guard lock(mutex_);
        if (!service_) service_ = makeDefault_();
        return service_;
    }
    // nullptr goes back to the default.
    void install(std::shared_ptr<T> service) {
        std::lock_guard lock(mutex_);
        service_ = service ? std::move(service) : makeDefault_();
    }

private:
    std::function<std::shared_ptr<T>()> makeDefault_;
    std::mutex mutex_;
    std::shared_ptr<T> service_;
};

}  // namespace fundora::platform
