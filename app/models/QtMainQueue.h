#pragma once
// The platform main queue on Qt's event loop: blocks posted from any thread run on
// the thread that made the queue (the GUI thread), one at a time, in posting order.
//
// A poster only appends to a locked list and writes to an eventfd; a socket notifier
// on the GUI thread reads it and runs the blocks. Worker threads therefore never call
// into Qt, and the hand-over is ordered by our own mutex (visible to ThreadSanitizer).
// Make and install it on the GUI thread, after the QCoreApplication exists.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "fundora/fs/UniqueFd.h"
#include "fundora/platform/MainQueue.h"

class QSocketNotifier;

namespace relikto {

class QtMainQueue final : public fundora::platform::IMainQueue {
public:
    QtMainQueue();
    ~QtMainQueue() override;
    QtMainQueue(const QtMainQueue&) = delete;
    QtMainQueue& operator=(const QtMainQueue&) = delete;

    void post(std::function<void()> block) override;

private:
    void runPosted();

    fundora::fs::UniqueFd wake_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::mutex mutex_;
    std::deque<std::function<void()>> blocks_;
};

// Installs a QtMainQueue and Qt timers as the platform's main queue and timer
// source. Call once on the GUI thread after the QCoreApplication exists.
void installQtPlatform();

}  // namespace relikto
