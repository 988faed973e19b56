// A measurement fed while it runs: items measured as they are handed over, exactly as
// a measurement of the whole list measures them, counted as they end, and stopped or
// abandoned without a thread left behind.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

#include "fundora/fs/SizingPool.h"
#include "support/MacVolume.h"

using fundora::fs::SizingStream;
using testsupport::findOracleSize;
using testsupport::MacVolume;

namespace {

// What the pool's threads told: items measured and bytes, and a wait for a count.
class Told {
public:
    fundora::fs::ItemsMeasured callback() {
        return [this](std::size_t items, std::uint64_t bytes) {
            {
                std::lock_guard l(m_);
                items_ += items;
                bytes_ += bytes;
            }
            cv_.notify_all();
        };
    }
    bool waitForItems(std::size_t n) {
        std::unique_lock l(m_);
        return cv_.wait_for(l, std::chrono::seconds(30), [&] { return items_ >= n; });
    }
    std::size_t items() {
        std::lock_guard l(m_);
        return items_;
    }
    std::uint64_t bytes() {
        std::lock_guard l(m_);
        return bytes_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::size_t items_ = 0;
    std::uint64_t bytes_ = 0;
};

// Small items and one large one whose walk is shared out, a file, a link and a gap.
std::vector<std::string> mixedItems(MacVolume& v) {
    std::vector<std::string> paths;
    for (int i = 0; i < 30; ++i) {
        v.file("/r/small" + std::to_string(i) + "/inner/f", std::string(static_cast<size_t>(i + 1), 's'));
        paths.push_back(v.host("/r/small" + std::to_string(i)));
    }
    for (int a = 0; a < 40; ++a)
        for (int b = 0; b < 8; ++b)
            v.file("/r/big/" + std::to_string(a) + "/" + std::to_string(b) + "/f",
                   std::string(static_cast<size_t>(a + b), 'x'));
    paths.insert(paths.begin() + 10, v.host("/r/big"));
    paths.push_back(v.file("/r/file", "12345"));
    paths.push_back(v.link("/r/link", v.host("/r/big")));
    paths.push_back(v.host("/r/missing"));
    return paths;
}

}  // namespace

TEST(SizingStream, MeasuresEveryItemAsTheWholeListWouldAndCountsItAll) {
    MacVolume v;
    const auto paths = mixedItems(v);
    for (unsigned threads : {1u, 2u, 4u}) {
        const fundora::fs::PoolSettings settings{threads, threads};
        const auto whole = fundora::fs::measureInPool(paths, settings, {});
        Told told;
        SizingStream stream(settings, {}, told.callback());
        for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(stream.add(paths[i]), i);
        fundora::fs::PoolReport report;
        const auto streamed = stream.finish(&report);
        ASSERT_EQ(streamed.size(), paths.size());
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(streamed[i].size, whole[i].size) << paths[i];
            EXPECT_EQ(streamed[i].newestModification, whole[i].newestModification) << paths[i];
            EXPECT_EQ(streamed[i].identity, whole[i].identity) << paths[i];
            sum += streamed[i].size;
        }
        EXPECT_EQ(streamed[10].size, findOracleSize(paths[10]));
        // Every item counted once, every byte once, shared parts included.
        EXPECT_EQ(told.items(), paths.size());
        EXPECT_EQ(told.bytes(), sum);
        EXPECT_LE(report.threadsStarted, threads - 1);
        EXPECT_TRUE(stream.finish().empty()) << "a second finish answers nothing";
    }
}

TEST(SizingStream, ItemsAreMeasuredWhileTheCallerStillAddsMore) {
    MacVolume v;
    // Two threads: a helper measures while the calling thread goes on listing. Each wave
    // of items (enough to wake a waiting helper) is added only once the pool has measured
    // something of the wave before it, which never happens if measuring waits for
    // finish(). (Of a wave, a few items may wait for the next one: a helper that ran out
    // of items is not woken for each.)
    Told told;
    SizingStream stream({2, 2}, {}, told.callback());
    constexpr std::size_t kWave = 16, kWaves = 4;
    for (std::size_t i = 0; i < kWave * kWaves; ++i) {
        stream.add(v.file("/r/" + std::to_string(i) + "/f", std::string(i + 1, 'x')));
        if ((i + 1) % kWave == 0) ASSERT_TRUE(told.waitForItems(i + 2 - kWave)) << "not measured before finish()";
    }
    const auto stats = stream.finish();
    ASSERT_EQ(stats.size(), kWave * kWaves);
    for (std::size_t i = 0; i < stats.size(); ++i) EXPECT_EQ(stats[i].size, i + 1);
}

TEST(SizingStream, AStopOrAnAbandonedStreamEndsItsThreads) {
    MacVolume v;
    for (int a = 0; a < 30; ++a)
        for (int b = 0; b < 30; ++b) v.file("/r/" + std::to_string(a) + "/" + std::to_string(b) + "/f", "1234");
    {
        // Stopped before finish(): answers one figure per item, what was not reached at 0.
        std::stop_source stop;
        SizingStream stream({2, 2}, stop.get_token());
        for (int a = 0; a < 30; ++a) stream.add(v.host("/r/" + std::to_string(a)));
        stop.request_stop();
        const auto stats = stream.finish();
        ASSERT_EQ(stats.size(), 30u);
        for (const auto& s : stats) EXPECT_LE(s.size, 120u);
    }
    {
        // A stop already requested when the stream is made: nothing is measured.
        std::stop_source stop;
        stop.request_stop();
        SizingStream stream({2, 2}, stop.get_token());
        stream.add(v.host("/r/0"));
        const auto stats = stream.finish();
        ASSERT_EQ(stats.size(), 1u);
        EXPECT_EQ(stats[0].size, 0u);
    }
    // Abandoned with work in hand (a search returning early): the destructor ends and
    // joins the helpers; a leak or a hang fails here, a race under the thread sanitizer.
    for (int round = 0; round < 5; ++round) {
        SizingStream stream({4, 4});
        for (int a = 0; a < 30; ++a) stream.add(v.host("/r/" + std::to_string(a)));
    }
    // Nothing added, finished at once.
    SizingStream empty;
    EXPECT_TRUE(empty.finish().empty());
}
