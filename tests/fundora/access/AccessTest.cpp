/*
 * Tests full disk access detection, home lookup, Settings page targets and the polling observer,
 * each against a fake Mac volume that stays installed for the lifetime of its guard. The probe
 * tests create or lock protected files and read the resulting status. Where permission bits must
 * matter, they re-run the probe in an unprivileged child. The observer test drives a manual timer
 * source and a main loop by hand, so each fire only queues work that runs on drain. It then checks
 * that only changes reach the delegate and that stopping lets the observer be freed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "fundora/access/FullDiskAccessObserver.h"
#include "fundora/access/SystemSettings.h"
#include "support/ChildProcess.h"
#include "support/EngineDriver.h"
#include "support/Settings.h"

using fundora::FullDiskAccessObserver;
using fundora::FullDiskAuthStatus;
using fundora::Permissions;
using testsupport::MacVolume;

// With nothing on the volume the probe answers notDetermined. A single readable protected file is
// then enough to make it authorized.
TEST(Permissions, ProbeTakesTheFirstDecisiveAnswer) {
    MacVolume v;
    auto guard = v.install();
    EXPECT_EQ(Permissions::fullDiskAccessStatus(), FullDiskAuthStatus::notDetermined);
    v.file("/Library/Preferences/com.apple.TimeMachine.plist", "x");
    EXPECT_EQ(Permissions::fullDiskAccessStatus(), FullDiskAuthStatus::authorized);

    // A protected file that refuses us comes first: denied.
    const std::string tcc = v.file("/Library/Application Support/com.apple.TCC/TCC.db", "x");
    ::chmod(tcc.c_str(), 0);
    // Root ignores permission bits, so the denied case runs in an unprivileged child process. The
    // child sends the status back as its int value. Denied wins only because the locked file is
    // checked before the readable plist created above.
    auto status = testsupport::runUnprivileged(v.root(), [] {
        return static_cast<int>(Permissions::fullDiskAccessStatus());
    });
    // An empty optional means the child produced no status, so the value check below would be
    // meaningless.
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, static_cast<int>(FullDiskAuthStatus::denied));

    v.file(v.home() + "/Library/Safari/CloudTabs.db", "x");
    EXPECT_EQ(Permissions::fullDiskAccessStatus(), FullDiskAuthStatus::authorized);
    // The raw value 3 converts to no status at all, so the conversion yields nullopt rather than
    // some enumeration case.
    EXPECT_FALSE(fundora::fullDiskAuthStatusFromRaw(3).has_value());
}

// The process home is used as it stands until a sandbox container id is set. Then the password
// database's home is used instead, and both answers gain a trailing slash.
TEST(Permissions, HomeDirectoryComesFromThePasswordDatabaseWhenSandboxed) {
    MacVolume v;
    auto context = v.context();
    context.processHome = "/Users/tester/Library/Containers/com.x/Data";
    context.passwdHome = "/Users/real";
    {
        // The inner scope ends this guard before the second one installs the context with the
        // container id set.
        testsupport::ContextGuard guard(context);
        EXPECT_EQ(Permissions::homeDirectory(), "/Users/tester/Library/Containers/com.x/Data/");
    }
    context.sandboxContainerId = "com.x";
    testsupport::ContextGuard guard(context);
    EXPECT_EQ(Permissions::homeDirectory(), "/Users/real/");
}

// On 14.0 the targets name the new settings extensions. On 12.6 the full disk access target names
// the Privacy.prefPane path and carries no Privacy_AllFiles anchor.
TEST(SystemSettings, PagesFollowTheMacVersion) {
    using fundora::SystemSettings;
    using fundora::SystemSettingsPage;
    MacVolume v;
    auto context = v.context();
    context.macVersion = {14, 0, 0};
    {
        testsupport::ContextGuard guard(context);
        EXPECT_EQ(SystemSettings::target(SystemSettingsPage::fullDiskAccess),
                  "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles");
        EXPECT_EQ(SystemSettings::target(SystemSettingsPage::sharing),
                  "x-apple.systempreferences:com.apple.Sharing-Settings.extension");
    }
    context.macVersion = {12, 6, 0};
    testsupport::ContextGuard guard(context);
    const std::string fda = SystemSettings::target(SystemSettingsPage::fullDiskAccess);
    EXPECT_NE(fda.find("/System/Library/PreferencePanes/Privacy.prefPane"), std::string::npos);
    EXPECT_EQ(fda.find("Privacy_AllFiles"), std::string::npos);
    // rawValue gives a privacy page's anchor string, so LocationServices maps to
    // Privacy_LocationServices.
    EXPECT_EQ(fundora::rawValue(fundora::PrivacyPage::LocationServices), "Privacy_LocationServices");
}

namespace {
// Delegate that appends every status it is told of, in order, so a test can compare the whole
// sequence of notifications.
struct StatusRecorder : fundora::FullDiskAccessObserverDelegate {
    std::vector<FullDiskAuthStatus> seen;
    void fullDiskAccessObserverDidChange(FullDiskAccessObserver&, FullDiskAuthStatus s) override { seen.push_back(s); }
};
}  // namespace

TEST(FullDiskAccessObserver, TellsOnlyOfChanges) {
    MacVolume v;
    auto guard = v.install();
    testsupport::MainLoop loop;
    // With manual timers, intervals are only recorded and nothing fires until fire() is called.
    // The source is set back to nullptr at the end so no later code uses these timers.
    auto timers = std::make_shared<testsupport::ManualTimers>();
    fundora::platform::installTimerSource(timers);
    auto recorder = std::make_shared<StatusRecorder>();
    auto observer = std::make_shared<FullDiskAccessObserver>();
    observer->delegate = recorder;

    observer->start(0.5);
    observer->start(2.0);  // ignored while polling
    // Exactly one timer exists with the first interval, which shows the second start neither
    // replaced the interval nor added a timer.
    ASSERT_EQ(timers->timers.size(), 1u);
    EXPECT_EQ(timers->timers[0]->interval, 0.5);
    EXPECT_EQ(loop.drain(), 0);  // no probe at start

    timers->fire();  // still notDetermined: nothing to tell
    EXPECT_EQ(loop.drain(), 0);
    // The new protected file flips the probe to authorized. The next fire queues one change and
    // the repeat queues nothing, so the drain adds a single entry.
    const std::string probe = v.file(v.home() + "/Library/Safari/Bookmarks.plist", "x");
    timers->fire();
    timers->fire();  // same answer again
    loop.drain();
    EXPECT_EQ(recorder->seen, std::vector<FullDiskAuthStatus>{FullDiskAuthStatus::authorized});

    // Removing the file makes the next fire see notDetermined and queue a change. Recreating a
    // file makes the following fire queue another change.
    std::filesystem::remove(probe);
    timers->fire();
    std::filesystem::create_directories(v.hostHome("Library/Safari"));
    v.file(v.home() + "/Library/Safari/CloudTabs.db", "x");
    timers->fire();  // two changes queued; each delivers the status current at delivery
    // Two deliveries run here and both report authorized, taking seen from one entry to three.
    loop.drain();
    EXPECT_EQ(recorder->seen, (std::vector<FullDiskAuthStatus>{FullDiskAuthStatus::authorized,
                                                               FullDiskAuthStatus::authorized,
                                                               FullDiskAuthStatus::authorized}));

    observer->stop();
    EXPECT_FALSE(timers->timers[0]->valid);
    std::weak_ptr<FullDiskAccessObserver> weak = observer;
    // Clearing the recorded timers drops the test's own references to them. After that, the weak
    // pointer can expire only if nothing else still owns the observer.
    timers->timers.clear();
    observer.reset();
    EXPECT_TRUE(weak.expired());  // stopping released the timer's hold on the observer
    fundora::platform::installTimerSource(nullptr);
}

