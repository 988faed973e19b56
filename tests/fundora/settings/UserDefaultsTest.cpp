/*
 * Exercises the UserDefaults settings store. It checks that typed values survive a simulated
 * restart, and that unreadable files are moved aside under a ".corrupt-" name. It checks that a
 * writer killed mid-write leaves a file that still parses. It also checks that files that cannot
 * be opened, or are not regular files, are left untouched while the suite keeps new values in
 * memory. Messages are checked by capturing stdout around the call that prints them. Each
 * SettingsGuard gives a test its own settings folder.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "fundora/settings/UserDefaults.h"
#include "support/ChildProcess.h"
#include "support/Settings.h"

using fundora::platform::PlistValue;
using fundora::platform::UserDefaults;
namespace stdfs = std::filesystem;

namespace {
// The blob the writer stores at step i.
std::string blobOf(std::int64_t i) {
    // Lengths run from 1000 to 5999 characters and the letter cycles every 26 steps, so
    // neighbouring steps differ; for example, i = 27 gives 1027 copies of 'b'.
    return std::string(static_cast<std::size_t>(1000 + i % 5000), static_cast<char>('a' + i % 26));
}
}  // namespace

TEST(UserDefaults, TypedValuesSurviveARestart) {
    testsupport::SettingsGuard settings;
    auto d = UserDefaults::suite("com.example.test");
    ASSERT_NE(d, nullptr);
    // Within a run, a suite name maps to one shared object.
    EXPECT_EQ(UserDefaults::suite("com.example.test"), d);  // one object per suite
    d->set("flag", PlistValue(true));
    d->set("count", PlistValue(std::int64_t{42}));
    d->set("ratio", PlistValue(0.5));
    d->set("name", PlistValue("caf\xc3\xa9"));
    d->set("blob", PlistValue(PlistValue::Data{1, 2, 3}));
    d->set("list", PlistValue(PlistValue::Array{PlistValue("a"), PlistValue("b")}));
    d->set("gone", PlistValue(true));
    d->remove("gone");

    // After the restart, suite() hands out a new object, so every value read below must come from
    // the stored file.
    settings.restart();
    auto again = UserDefaults::suite("com.example.test");
    ASSERT_NE(again, d);
    EXPECT_TRUE(again->boolValue("flag"));
    EXPECT_EQ(again->integer("count"), 42);
    EXPECT_EQ(again->doubleValue("ratio"), 0.5);
    EXPECT_EQ(again->string("name"), "caf\xc3\xa9");
    EXPECT_EQ(again->data("blob"), (PlistValue::Data{1, 2, 3}));
    EXPECT_EQ(again->stringArray("list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(again->boolValue("gone"));
    // Absent keys and values of another type read as neutral values.
    EXPECT_FALSE(again->boolValue("missing"));
    EXPECT_EQ(again->integer("name"), 0);
    EXPECT_EQ(again->doubleValue("list"), 0);
    EXPECT_FALSE(again->string("count").has_value());
    EXPECT_FALSE(again->data("name").has_value());
    EXPECT_FALSE(again->stringArray("name").has_value());
    EXPECT_TRUE(stdfs::exists(settings.folder() + "/com.example.test.plist"));
    // A suite name that climbs out of the settings folder yields no object at all.
    EXPECT_EQ(UserDefaults::suite("../escape"), nullptr);
}

TEST(UserDefaults, UnreadableFilesAreKeptAsideAndTheSuiteStartsEmpty) {
    // The three cases are a plist cut off inside its dict, bytes that are no plist at all, and a
    // well-formed plist whose root is an array rather than a dict. The garbage case gives an
    // explicit length of 12 because its bytes contain a NUL, which would end a plain C-string
    // early.
    const std::pair<const char*, std::string> files[] = {
        {"truncated", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><integer>1"},
        {"garbage", std::string("\x01\xff\xfe\x00 garbage", 12)},
        {"array", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>"},
    };
    for (const auto& [name, bytes] : files) {
        // A fresh guard for each case keeps one case's aside copies out of the next case's count.
        testsupport::SettingsGuard settings;
        const std::string path = settings.folder() + "/s.plist";
        testsupport::writeFile(path, bytes);
        // Capture starts before suite() because the message is printed while the suite first loads
        // its file.
        testing::internal::CaptureStdout();
        auto d = UserDefaults::suite("s");
        std::string said = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(d->keys().empty()) << name;
        EXPECT_NE(said.find("could not be read"), std::string::npos) << name;
        int asideCount = 0;
        for (auto& e : stdfs::directory_iterator(settings.folder()))
            if (e.path().filename().string().rfind("s.plist.corrupt-", 0) == 0) ++asideCount;
        EXPECT_EQ(asideCount, 1) << name;
        d->set("k", PlistValue(true));  // writing now starts a fresh file
        settings.restart();
        // The new value reads back after a restart, so the moved-aside file does not block later
        // saves.
        EXPECT_TRUE(UserDefaults::suite("s")->boolValue("k")) << name;
    }
}

TEST(UserDefaults, AWriterKilledMidWriteLeavesACompleteEarlierState) {
    testsupport::SettingsGuard settings;
    const std::string path = settings.folder() + "/loop.plist";
    int ready[2];
    // The pipe lets the parent wait until the child is past step 50, rather than guessing with a
    // sleep.
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        // The child opens the store by path and loops until it is killed, so it never returns into
        // the rest of the test.
        UserDefaults d(path);
        for (std::int64_t i = 1;; ++i) {
            d.set("blob", PlistValue(blobOf(i)));
            d.set("counter", PlistValue(i));
            // The "(void)!" form discards write's result without an unused-result warning.
            if (i == 50) (void)!::write(ready[1], "x", 1);
        }
    }
    ::close(ready[1]);
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);  // the writer is well under way
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);

    testing::internal::CaptureStdout();
    // A file left by a killed writer must load without the "could not be read" path, which would
    // print and move it aside.
    UserDefaults after(path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // parsed: nothing moved aside
    const std::int64_t counter = after.integer("counter");
    // The byte is sent only after step 50 was saved, so the stored counter cannot be back near the
    // start.
    ASSERT_GE(counter, 49);
    // The blob is always written before the counter: it belongs to this or the next step.
    const auto blob = after.string("blob");
    ASSERT_TRUE(blob.has_value());
    // A kill between saving blob i+1 and counter i+1 leaves counter i beside blob i+1, which is
    // why either blob is accepted.
    EXPECT_TRUE(*blob == blobOf(counter) || *blob == blobOf(counter + 1));
}

TEST(UserDefaults, AFileWeMayNotOpenIsKeptAndNeverWrittenOver) {
    testsupport::SettingsGuard settings;
    const std::string path = settings.folder() + "/locked.plist";
    const std::string stored =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>SortBy</key><integer>1</integer></dict></plist>";
    testsupport::writeFile(path, stored);
    ::chmod(path.c_str(), 0);
    // In a child as an unprivileged user: root would open the file anyway.
    auto status = testsupport::runUnprivileged(settings.folder(), [&] {
        testing::internal::CaptureStdout();
        UserDefaults d(path);
        // set reports whether the value reached the file, so it must be false while the file
        // cannot be opened.
        const bool savedWhileLocked = d.set("SortBy", PlistValue(std::int64_t{0}));
        const std::string said = testing::internal::GetCapturedStdout();
        if (said.find("could not be opened") == std::string::npos) return 1;
        if (savedWhileLocked || d.isWritable()) return 2;
        if (d.integer("SortBy") != 0) return 3;  // carries on in memory
        return 0;
    });
    ASSERT_EQ(status, 0);
    ::chmod(path.c_str(), 0600);
    // The first entry in the folder is still the locked file, not an aside copy.
    EXPECT_EQ(stdfs::directory_iterator(settings.folder())->path().filename(), "locked.plist");  // nothing aside
    // With permission restored, the file still holds 1, so the 0 set while it was locked was never
    // written.
    UserDefaults reread(path);
    EXPECT_EQ(reread.integer("SortBy"), 1);  // the stored value, untouched
}

// What stands at a suite's file and is no settings file at all is not waited on (a
// FIFO hung the start), not read (a link to /dev/zero), and never moved or written over.
TEST(UserDefaults, SomethingOtherThanAFileIsLeftAloneAndNeverWaitedOn) {
    // Each kind carries a name for SCOPED_TRACE and a maker that puts that object at the suite's
    // path.
    struct Kind {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const Kind kinds[] = {
        {"FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"link to /dev/zero", [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); }},
        {"folder", [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        testsupport::SettingsGuard settings;
        const std::string path = settings.folder() + "/s.plist";
        kind.make(path);
        testing::internal::CaptureStdout();
        auto d = UserDefaults::suite("s");
        const std::string said = testing::internal::GetCapturedStdout();
        // These objects are reported as not openable rather than unreadable, which is the path
        // that leaves them where they are.
        EXPECT_NE(said.find("could not be opened"), std::string::npos) << said;
        EXPECT_FALSE(d->isWritable());
        EXPECT_FALSE(d->set("k", PlistValue(true)));
        EXPECT_TRUE(d->boolValue("k"));  // carries on in memory
        std::vector<std::string> names;
        // Every entry is collected, so any aside copy or temporary file left by the failed set
        // would show up.
        for (auto& e : stdfs::directory_iterator(settings.folder())) names.push_back(e.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{"s.plist"});  // nothing aside, nothing written
    }
}

TEST(UserDefaults, AWriteThatFailsIsReported) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() + "/file");
    // The configuration folder cannot be made below a plain file.
    UserDefaults d(dir.path() + "/file/settings/s.plist");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(d.set("k", PlistValue(true)));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Could not save"), std::string::npos);
    EXPECT_TRUE(d.boolValue("k"));  // kept in memory for this run
    // Removing a key that is not there needs no save, so it succeeds even though every save here
    // would fail.
    EXPECT_TRUE(d.remove("absent"));  // nothing to write
}
