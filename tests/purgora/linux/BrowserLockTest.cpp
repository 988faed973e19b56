/*
 * Tests how a browser profile's lock is judged. lockPid takes the PID out of a lock link's target
 * in the form each browser family writes, and browserLock uses it on a profile folder to report
 * whether a browser holds that profile. The fixture home is filled first and installed before
 * homeFolder resolves profile paths under it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "purgora/linux/BrowserLock.h"
#include "purgora/linux/HomeListing.h"
#include "support/LinuxHome.h"

using namespace purgora::desktop;
using testsupport::LinuxHome;

// Firefox writes the PID after ":+" at the end, and the host may contain colons. Chromium writes
// it after the last "-". Only plain positive digits in range count; a missing sign, "x", zero or a
// value that is too large gives no PID.
TEST(BrowserLockPid, ReadsThePidEachFamilyWrites) {
    struct Case {
        BrowserFamily family;
        const char* target;
        std::optional<pid_t> pid;
    };
    const Case cases[] = {
        {BrowserFamily::firefox, "127.0.1.1:+4242", 4242},
        {BrowserFamily::firefox, "fe80::1:+17", 17},
        {BrowserFamily::firefox, "127.0.1.1:4242", std::nullopt},
        {BrowserFamily::firefox, "127.0.1.1:+", std::nullopt},
        {BrowserFamily::firefox, "127.0.1.1:+42x", std::nullopt},
        {BrowserFamily::firefox, "127.0.1.1:+0", std::nullopt},
        {BrowserFamily::firefox, "127.0.1.1:+99999999", std::nullopt},
        {BrowserFamily::chromium, "my-host-name-4242", 4242},
        {BrowserFamily::chromium, "host-", std::nullopt},
        {BrowserFamily::chromium, "host4242", std::nullopt},
        {BrowserFamily::chromium, "host-1x", std::nullopt},
        {BrowserFamily::chromium, "host-4194305", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(lockPid(c.family, c.target), c.pid) << c.target;
}

TEST(BrowserLockState, LiveStaleMissingAndUnreadableLocks) {
    LinuxHome h;
    // This process's own PID is certainly alive, so the lock is live; the dead PID from the
    // fixture makes the next lock stale.
    h.firefoxLock("live", ::getpid());
    h.firefoxLock("stale", LinuxHome::deadPid());
    testsupport::makeFolders(h.at(".mozilla/firefox/none"));
    testsupport::writeFile(h.at(".mozilla/firefox/file/lock"), "a plain file");
    testsupport::makeFolders(h.at(".mozilla/firefox/garbage"));
    std::filesystem::create_symlink("nothing", h.at(".mozilla/firefox/garbage/lock"));
    testsupport::makeFolders(h.root() + "/elsewhere");
    // The profile "linked" is a link to a folder outside the Firefox folder whose lock names this
    // process.
    std::filesystem::create_symlink("127.0.1.1:+" + std::to_string(::getpid()), h.root() + "/elsewhere/lock");
    std::filesystem::create_directory_symlink(h.root() + "/elsewhere", h.at(".mozilla/firefox/linked"));
    auto guard = h.install();
    const auto profile = [&](const char* name) { return homeFolder({".mozilla", "firefox", name}); };

    const auto live = browserLock(BrowserFamily::firefox, profile("live"));
    EXPECT_TRUE(live.running);
    EXPECT_EQ(live.pid, ::getpid());
    EXPECT_FALSE(browserLock(BrowserFamily::firefox, profile("stale")).running);
    EXPECT_FALSE(browserLock(BrowserFamily::firefox, profile("none")).running);
    EXPECT_FALSE(browserLock(BrowserFamily::firefox, profile("missing")).running);
    EXPECT_FALSE(browserLock(BrowserFamily::firefox, profile("file")).running);
    // What cannot be judged counts as running: the profile may be in use.
    EXPECT_TRUE(browserLock(BrowserFamily::firefox, profile("garbage")).running);
    const auto linked = browserLock(BrowserFamily::firefox, profile("linked"));
    EXPECT_TRUE(linked.running);
    // The linked profile counts as running without its lock being read, so no PID is reported.
    EXPECT_EQ(linked.pid, std::nullopt);  // the lock behind the link was not read
}
