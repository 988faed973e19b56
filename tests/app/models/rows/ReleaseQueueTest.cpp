// The release queue: what a list lets go of is destroyed off the calling thread, in the
// order handed over, and nothing handed over outlives the queue.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/models/rows/ReleaseQueue.h"
#include "support/ChildProcess.h"
#include "support/MacVolume.h"

using relikto::rows::ReleaseQueue;

namespace {

// Where and in what order values were destroyed.
struct Record {
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
};

struct Tracked {
    Tracked(Record& into, int at, std::promise<void>* signal = nullptr) : record(into), index(at), last(signal) {}
    ~Tracked() {
        {
            std::lock_guard lock(record.mutex);
            record.order.push_back(index);
            record.threads.push_back(std::this_thread::get_id());
        }
        if (last) last->set_value();
    }
    Record& record;
    int index;
    std::promise<void>* last;
};

}  // namespace

TEST(ReleaseQueue, DestroysOffTheCallingThreadInOrder) {
    Record record;
    std::promise<void> lastGone;
    ReleaseQueue queue;
    int index = 0;
    for (int batch = 0; batch < 3; ++batch) {
        std::vector<std::shared_ptr<const void>> values;
        for (int i = 0; i < 100; ++i, ++index)
            values.push_back(std::make_shared<Tracked>(record, index, index == 299 ? &lastGone : nullptr));
        queue.release(std::move(values));
    }
    lastGone.get_future().wait();
    std::lock_guard lock(record.mutex);
    ASSERT_EQ(record.order.size(), 300u);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(record.order[static_cast<std::size_t>(i)], i);
    for (const auto& id : record.threads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(ReleaseQueue, LetsGoOfEverythingPendingWhenDestroyedAndNothingStillHeldElsewhere) {
    Record record;
    auto kept = std::make_shared<Tracked>(record, -1);
    {
        ReleaseQueue queue;
        for (int batch = 0; batch < 50; ++batch)
            queue.release({std::make_shared<Tracked>(record, batch), std::shared_ptr<const void>(kept)});
    }
    std::lock_guard lock(record.mutex);
    EXPECT_EQ(record.order.size(), 50u);  // every value, and not the one still held here
    EXPECT_EQ(kept.use_count(), 1);
}

// Where no thread can be started (the user's process limit reached), what is handed
// over goes at once on the calling thread, nothing thrown; the next release tries again.
TEST(ReleaseQueue, WithoutAThreadLetsGoOnTheCallingThread) {
    testsupport::TempDir owned;
    const auto status = testsupport::runUnprivileged(owned.path(), [] {
        const struct rlimit none = {0, 0};
        if (::setrlimit(RLIMIT_NPROC, &none) != 0) return 10;
        Record record;
        ReleaseQueue queue;
        try {
            for (int batch = 0; batch < 2; ++batch) {
                queue.release({std::make_shared<Tracked>(record, batch)});
                if (record.order.size() != static_cast<std::size_t>(batch + 1)) return 1;  // gone already
                if (record.threads.back() != std::this_thread::get_id()) return 2;
            }
        } catch (...) {
            return 3;
        }
        return 0;
    });
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
}
