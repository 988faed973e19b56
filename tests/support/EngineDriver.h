#pragma once
// Drives a cleaner engine in tests: a delegate that records every event in order, a
// category whose search is scripted, and a main queue to run until an event arrives.
// A Timeline shared by the delegate (main thread) and categories (worker thread) shows
// how the two sides interleave: what the engine announced before a search began.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fundora/platform/MainQueue.h"
#include "purgora/engine/DiskCleaner.h"

namespace testsupport {

// A thread-safe log of events from both sides of a run, in the order they happened.
class Timeline {
public:
    void add(std::string event) {
        { std::lock_guard l(m_); events_.push_back(std::move(event)); }
        cv_.notify_all();
    }
    std::vector<std::string> events() const {
        std::lock_guard l(m_);
        return events_;
    }
    // Waits until `event` has been logged; false after `timeout`.
    bool waitFor(const std::string& event, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        std::unique_lock l(m_);
        return cv_.wait_for(l, timeout, [&] { return std::find(events_.begin(), events_.end(), event) != events_.end(); });
    }

private:
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::string> events_;
};

// Records delegate calls as short strings: "startSearch", "category:NAME",
// "selected:BYTES", "progress:F", "remove:PATH", "startCleaning", "finishCleaning"...
// With a timeline, each event also goes there.
class RecordingDelegate : public purgora::DiskCleanerDelegate {
public:
    std::vector<std::string> events;
    std::vector<float> progress;
    int finishedSearches = 0;
    int finishedCleanings = 0;
    std::shared_ptr<Timeline> timeline;

    void didStartSearch() override { record("startSearch"); }
    void didFinishSearch() override { record("finishSearch"); ++finishedSearches; }
    void didUpdateSelectedSize(std::uint64_t b) override { record("selected:" + std::to_string(b)); }
    void willSearchCategory(const std::shared_ptr<purgora::CleanerResult>& r) override {
        record("category:" + r->name());
    }
    void didUpdateProgress(float f) override {
        progress.push_back(f);
        record("progress");
    }
    // Kept apart from `events`: how many arrive depends on the pace of the search.
    std::vector<purgora::SearchCounts> counts;
    void didUpdateSearchCounts(const purgora::SearchCounts& c) override { counts.push_back(c); }
    void willRemoveItem(const fundora::Url& u) override { record("remove:" + u.path); }
    void didStartCleaning() override { record("startCleaning"); }
    void didFinishCleaning() override { record("finishCleaning"); ++finishedCleanings; }

private:
    void record(std::string event) {
        if (timeline) timeline->add(event);
        events.push_back(std::move(event));
    }
};

// The search counts a delegate heard, judged against the rows the search ended with:
// every figure only grows, no snapshot has more measured than found, and the last one
// has found and measured exactly the rows and their summed sizes. "" when so.
inline std::string countsFault(const std::vector<purgora::SearchCounts>& counts,
                               const std::vector<std::shared_ptr<purgora::CleanerItem>>& rows) {
    if (counts.empty()) return "no counts arrived";
    purgora::SearchCounts before;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const auto& c = counts[i];
        const std::string at = " at event " + std::to_string(i);
        if (c.found < before.found || c.measured < before.measured || c.bytes < before.bytes)
            return "a figure went down" + at;
        if (c.measured > c.found) return "more measured than found" + at;
        before = c;
    }
    std::uint64_t bytes = 0;
    for (const auto& row : rows) bytes += row->size();
    const auto& last = counts.back();
    if (last.found != rows.size() || last.measured != rows.size() || last.bytes != bytes)
        return "ended at " + std::to_string(last.measured) + " of " + std::to_string(last.found) + ", " +
               std::to_string(last.bytes) + " bytes; the rows: " + std::to_string(rows.size()) + ", " +
               std::to_string(bytes) + " bytes";
    return {};
}

// A category that adds what its script says. The script runs on the engine's thread.
class ScriptedCategory : public purgora::IDiskCleanerCategory {
public:
    explicit ScriptedCategory(std::string name, std::function<void(purgora::CleanerResult&)> script = {})
        : result_(std::make_shared<purgora::CleanerResult>(std::move(name), std::nullopt, std::nullopt,
                                                           std::nullopt, std::nullopt)),
          script_(std::move(script)) {}
    std::shared_ptr<purgora::CleanerResult> result() const override { return result_; }
    std::optional<purgora::Image> icon() const override { return std::nullopt; }
    void search() override {
        ++searches;
        if (timeline) {
            // Announced first? The announcement arrives on the main thread, which the
            // test runs meanwhile; a search that starts unannounced waits in vain.
            if (waitForAnnouncement && !timeline->waitFor("category:" + result_->name(), std::chrono::seconds(10)))
                timeline->add("unannounced:" + result_->name());
            timeline->add("search:" + result_->name());
        }
        if (script_) script_(*result_);
    }
    std::atomic<int> searches{0};
    // Set before the search starts.
    std::shared_ptr<Timeline> timeline;
    bool waitForAnnouncement = false;

private:
    std::shared_ptr<purgora::CleanerResult> result_;
    std::function<void(purgora::CleanerResult&)> script_;
};

// A one-shot gate between threads: open() once, wait() until it is open.
class Gate {
public:
    void open() {
        { std::lock_guard l(m_); open_ = true; }
        cv_.notify_all();
    }
    void wait() {
        std::unique_lock l(m_);
        cv_.wait(l, [this] { return open_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

// Installs a fresh run loop as the main queue for the test's lifetime. It also counts
// the blocks posted to it, so a test can wait until a worker has posted its events
// without running them.
class MainLoop {
public:
    MainLoop() : queue_(std::make_shared<Counting>()) { fundora::platform::installMainQueue(queue_); }
    ~MainLoop() {
        queue_->loop.drain();
        fundora::platform::installMainQueue(std::make_shared<fundora::platform::RunLoopQueue>());
    }
    bool runUntil(const std::function<bool()>& done) { return queue_->loop.runUntil(done, std::chrono::seconds(60)); }
    int drain() { return queue_->loop.drain(); }
    // Waits (without running them) until `count` blocks have been posted in all.
    bool waitForPosts(int count) {
        std::unique_lock l(queue_->m);
        return queue_->cv.wait_for(l, std::chrono::seconds(60), [&] { return queue_->posted >= count; });
    }
    int posted() {
        std::lock_guard l(queue_->m);
        return queue_->posted;
    }

private:
    struct Counting final : fundora::platform::IMainQueue {
        void post(std::function<void()> block) override {
            loop.post(std::move(block));
            { std::lock_guard l(m); ++posted; }
            cv.notify_all();
        }
        fundora::platform::RunLoopQueue loop;
        std::mutex m;
        std::condition_variable cv;
        int posted = 0;
    };
    std::shared_ptr<Counting> queue_;
};

}  // namespace testsupport
