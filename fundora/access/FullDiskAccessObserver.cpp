/*
 * Polls Full Disk Access on a repeating timer whose closure holds the observer strongly. check()
 * stores each new probe result and, only when it changes, posts delivery to the main queue through
 * a weak reference.
 */
#include "fundora/access/FullDiskAccessObserver.h"

#include "fundora/platform/MainQueue.h"

namespace fundora {

void FullDiskAccessObserver::start(double intervalSeconds) {
    if (timer) return;
    timer = platform::timerSource()->scheduleRepeating(intervalSeconds, [self = shared_from_this()] { self->check(); });
}

void FullDiskAccessObserver::stop() {
    if (timer) timer->invalidate();
    timer.reset();
}

void FullDiskAccessObserver::check() {
    const FullDiskAuthStatus old = status;
    status = Permissions::fullDiskAccessStatus();
    if (status == old) return;
    platform::postToMain([weakSelf = weak_from_this()] {
        auto self = weakSelf.lock();
        if (!self) return;
        if (auto d = self->delegate.lock()) d->fullDiskAccessObserverDidChange(*self, self->status);
    });
}

}  // namespace fundora
