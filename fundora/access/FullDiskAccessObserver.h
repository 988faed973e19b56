#pragma once
// Watches for Full Disk Access to change: a repeating timer probes every interval (the
// first probe one interval after start) and, when the answer differs from the last,
// tells the delegate on the main queue with the status current at delivery.
//
// While polling, the timer keeps the observer alive; call stop() to end it. The
// delegate is held weakly. Use from the main thread; make it with std::make_shared.
#include <memory>

#include "fundora/access/Permissions.h"
#include "fundora/platform/Timers.h"

namespace fundora {

class FullDiskAccessObserver;

class FullDiskAccessObserverDelegate {
public:
    virtual ~FullDiskAccessObserverDelegate() = default;
    virtual void fullDiskAccessObserverDidChange(FullDiskAccessObserver& observer, FullDiskAuthStatus status) = 0;
};

class FullDiskAccessObserver : public std::enable_shared_from_this<FullDiskAccessObserver> {
public:
    std::shared_ptr<platform::ITimer> timer;
    FullDiskAuthStatus status = FullDiskAuthStatus::notDetermined;
    std::weak_ptr<FullDiskAccessObserverDelegate> delegate;

    // Starts polling unless already polling (a second start keeps the first interval).
    void start(double intervalSeconds);
    void stop();
    // One poll step.
    void check();
};

}  // namespace fundora
