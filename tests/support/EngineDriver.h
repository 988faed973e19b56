#pragma once
// Drives a cleaner engine in tests: a delegate that records every event in order, a
// category whose search is scripted, and a main queue to run until an event arrives.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fundora/platform/MainQueue.h"
#include "purgora/engine/DiskCleaner.h"

namespace testsupport {

// Records delegate calls as short strings: "startSearch", "category:NAME",
// "selected:BYTES", "progress:F", "remove:PATH", "startCleaning", "finishCleaning"...
class RecordingDelegate : public purgora::DiskCleanerDelegate {
public:
    std::vector<std::string> events;
    std::vector<float> progress;
    int finishedSearches = 0;
    int finishedCleanings = 0;

    void didStartSearch() override { events.push_back("startSearch"); }
    void didFinishSearch() override { events.push_back("finishSearch"); ++finishedSearches; }
    void didUpdateSelectedSize(std::uint64_t b) override { events.push_back("selected:" + std::to_string(b)); }
    void willSearchCategory(const std::shared_ptr<purgora::CleanerResult>& r) override {
        events.push_back("category:" + r->name());
    }
    void didUpdateProgress(float f) override {
        progress.push_back(f);
        events.push_back("progress");
    }
    void willRemoveItem(const fundora::Url& u) override { events.push_back("remove:" + u.path); }
    void didStartCleaning() override { events.push_back("startCleaning"); }
    void didFinishCleaning() override { events.push_back("finishCleaning"); ++finishedCleanings; }
};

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
        if (script_) script_(*result_);
    }
    std::atomic<int> searches{0};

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

// Installs a fresh run loop as the main queue for the test's lifetime.
class MainLoop {
public:
    MainLoop() : queue_(std::make_shared<fundora::platform::RunLoopQueue>()) {
        fundora::platform::installMainQueue(queue_);
    }
    ~MainLoop() {
        queue_->drain();
        fundora::platform::installMainQueue(std::make_shared<fundora::platform::RunLoopQueue>());
    }
    bool runUntil(const std::function<bool()>& done) { return queue_->runUntil(done, std::chrono::seconds(60)); }
    int drain() { return queue_->drain(); }

private:
    std::shared_ptr<fundora::platform::RunLoopQueue> queue_;
};

}  // namespace testsupport
