#pragma once
// Lets go of what a list no longer shows away from the GUI thread. When a new search
// starts, the rows of the last one go: with tens of thousands of found items, freeing
// them (their names, paths and the memory the search's threads took for them) held the
// window for longer than a frame, and the new search's threads, allocating at the same
// time, made the GUI thread wait for the allocator's locks too. The rows themselves
// (QObjects of the GUI thread) are still destroyed there; the items behind them are
// handed over here beforehand, so that the last reference to each drops on this
// queue's thread.
//
// Thread rules: release() from one thread (the GUI thread); what is handed over is
// destroyed on the queue's own thread, in the order handed over, so a value given here
// must be safe to destroy on any thread (a shared_ptr's atomic count is: the value is
// destroyed by whichever thread drops the last reference). The thread starts at the
// first release and is joined by the destructor, which first lets go of everything
// still pending. Nothing throws: if no thread can be started, or memory runs out, the
// values are released at once on the calling thread.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace relikto::rows {

class ReleaseQueue {
public:
    ReleaseQueue() = default;
    ~ReleaseQueue();
    ReleaseQueue(const ReleaseQueue&) = delete;
    ReleaseQueue& operator=(const ReleaseQueue&) = delete;

    // Drops `values` on the queue's thread, soon. Returns at once.
    void release(std::vector<std::shared_ptr<const void>> values);

private:
    void run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::vector<std::vector<std::shared_ptr<const void>>> pending_;  // guarded by mutex_
    std::jthread thread_;  // last: stopped and joined before the rest goes
};

}  // namespace relikto::rows
