/*
 * Bridges the platform main queue onto Qt. post appends a block under the mutex and adds one to an
 * eventfd counter. The socket notifier on the creating thread then wakes runPosted, which drains
 * the counter and runs a bounded batch of blocks. installQtPlatform puts this queue and the Qt
 * timer source in place together.
 */
#include "app/models/QtMainQueue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include <QSocketNotifier>

#include "app/models/QtTimers.h"
#include "fundora/platform/Diagnostics.h"

namespace relikto {

// Non-blocking, so the read in runPosted cannot stall the event loop when the counter is already
// zero; close-on-exec keeps the descriptor out of child processes.
QtMainQueue::QtMainQueue() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!wake_) {
        // Without a descriptor no notifier is made, so posted blocks pile up in the list and never
        // run.
        fundora::platform::diagnostic("The main queue could not make its wake-up descriptor; events will not arrive");
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(wake_.get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { runPosted(); });
}

QtMainQueue::~QtMainQueue() = default;

void QtMainQueue::post(std::function<void()> block) {
    {
        std::lock_guard lock(mutex_);
        blocks_.push_back(std::move(block));
    }
    const std::uint64_t one = 1;
    // Retried only when a signal interrupts the write; any other error is ignored.
    while (::write(wake_.get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void QtMainQueue::runPosted() {
    std::uint64_t count = 0;
    // A single read resets the eventfd counter to zero however many posts raised it, so several
    // posts in a row lead to one wake-up.
    while (::read(wake_.get(), &count, sizeof count) < 0 && errno == EINTR) {
    }
    // Only what was posted before this wake-up: later blocks wait for their own, so a
    // stream of posts cannot keep the event loop from its other work.
    std::size_t pending;
    {
        std::lock_guard lock(mutex_);
        pending = blocks_.size();
    }
    for (; pending > 0; --pending) {
        std::function<void()> block;
        {
            std::lock_guard lock(mutex_);
            // Guards against the list emptying early; the count taken above is only an upper
            // bound.
            if (blocks_.empty()) return;
            block = std::move(blocks_.front());
            blocks_.pop_front();
        }
        // The block runs outside the lock, so it may post again without deadlocking on the mutex.
        block();
    }
}

void installQtPlatform() {
    fundora::platform::installMainQueue(std::make_shared<QtMainQueue>());
    fundora::platform::installTimerSource(std::make_shared<QtTimerSource>());
}

}  // namespace relikto
