#pragma once
// Test doubles for the platform's settings, timers and open panel.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fundora/platform/FolderChooser.h"
#include "fundora/platform/Timers.h"
#include "fundora/settings/UserDefaults.h"
#include "support/MacVolume.h"

namespace testsupport {

// User defaults in a temporary configuration folder for the guard's lifetime.
class SettingsGuard {
public:
    SettingsGuard() { fundora::platform::UserDefaults::setConfigFolder(dir_.path()); }
    ~SettingsGuard() { fundora::platform::UserDefaults::setConfigFolder(""); }
    const std::string& folder() const { return dir_.path(); }
    // Forgets the open suites, as a new process would: the next use reads the files again.
    void restart() const { fundora::platform::UserDefaults::setConfigFolder(dir_.path()); }

private:
    TempDir dir_;
};

// Timers that tick only when the test says so.
class ManualTimers : public fundora::platform::ITimerSource {
public:
    struct Timer : fundora::platform::ITimer {
        double interval = 0;
        std::function<void()> tick;
        bool valid = true;
        void invalidate() override { valid = false; }
    };
    std::vector<std::shared_ptr<Timer>> timers;

    std::shared_ptr<fundora::platform::ITimer> scheduleRepeating(double seconds, std::function<void()> tick) override {
        auto t = std::make_shared<Timer>();
        t->interval = seconds;
        t->tick = std::move(tick);
        timers.push_back(t);
        return t;
    }
    // Ticks every valid timer once.
    void fire() {
        for (auto& t : std::vector<std::shared_ptr<Timer>>(timers))
            if (t->valid) t->tick();
    }
    ManualTimers() = default;
};

// An open panel that answers with what the test queued (none = cancel), at once or,
// with `answerLater`, when the test calls answerPending().
class ScriptedChooser : public fundora::platform::IFolderChooser {
public:
    using Done = std::function<void(std::optional<fundora::Url>, std::optional<fundora::Url>)>;
    std::optional<fundora::Url> answer;
    std::optional<fundora::Url> shownDirectory;
    std::vector<fundora::platform::FolderRequest> requests;
    bool answerLater = false;
    std::vector<Done> pending;

    void chooseFolder(const fundora::platform::FolderRequest& request, Done done) override {
        requests.push_back(request);
        if (answerLater) pending.push_back(std::move(done));
        else done(answer, answer ? shownDirectory : std::nullopt);
    }
    // Answers every waiting request with the current `answer`.
    void answerPending() {
        auto waiting = std::move(pending);
        pending.clear();
        for (auto& done : waiting) done(answer, answer ? shownDirectory : std::nullopt);
    }
};

}  // namespace testsupport
