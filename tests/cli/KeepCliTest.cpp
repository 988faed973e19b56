// relikto-cli keep, and what scan, clean and plans do with kept identifiers.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "cli/CliRun.h"
#include "fundora/settings/AtomicFile.h"
#include "support/ChildProcess.h"
#include "support/MacVolume.h"

using json = nlohmann::json;
using testsupport::cli;
using testsupport::CliRun;
using testsupport::exists;
using testsupport::MacVolume;

namespace {

// Sets up a volume for user ann with four Library folders and a private settings folder. keepFile
// reads the keep list straight from disk, so tests can check what keep wrote and not only what
// keep list prints.
class KeepCliTest : public testing::Test {
protected:
    MacVolume v{"ann"};
    testsupport::TempDir config;

    void SetUp() override {
        v.libraryFolder("Containers/com.sync.Client", 100);
        v.libraryFolder("Containers/com.vendor.Tool", 200);
        v.libraryFolder("Caches/com.vendor.Cache", 300);
        v.libraryFolder("Containers/com.gone.App", 400);
        MacVolume::setModified(v.hostHome("Library"), 1'600'000'000);
    }
    // Every run uses the test's own settings folder.
    CliRun run(const std::string& args) const { return cli(args, "XDG_CONFIG_HOME='" + config.path() + "'"); }
    std::string volumeArgs() const { return "--root '" + v.root() + "' --home /Users/ann"; }
    // The list lives at relikto/keep-list under the XDG_CONFIG_HOME that run() points at this
    // test's own folder.
    std::string keepFile() const {
        std::string bytes;
        fundora::platform::readWholeFile(config.path() + "/relikto/keep-list", bytes);
        return bytes;
    }
};

}  // namespace

TEST_F(KeepCliTest, AddListRemoveOnTheSettingsFile) {
    // With no list file yet, keep list succeeds and prints nothing.
    EXPECT_EQ(run("keep list").out, "");
    // The second com.sync.Client is stored once, and the quoted pattern is stored as written. The
    // entries keep the order first given, one line each, each line ending in a newline.
    CliRun added = run("keep add com.sync.Client 'com.vendor.*' com.sync.Client");
    EXPECT_EQ(added.status, 0);
    EXPECT_EQ(keepFile(), "com.sync.Client\ncom.vendor.*\n");
    EXPECT_EQ(run("keep list").out, "com.sync.Client\ncom.vendor.*\n");

    // Refused input changes nothing: an invalid entry, or one that is not on the list.
    EXPECT_EQ(run("keep add com.ok.One ''").status, 2);
    // com.vendor.* is on the list but com.SYNC.client is not, because matching is by exact case.
    // The whole command therefore fails with 2, and com.vendor.* is not removed either.
    EXPECT_EQ(run("keep remove com.vendor.* com.SYNC.client").status, 2);
    EXPECT_EQ(keepFile(), "com.sync.Client\ncom.vendor.*\n");

    EXPECT_EQ(run("keep remove 'com.vendor.*'").status, 0);
    EXPECT_EQ(keepFile(), "com.sync.Client\n");
    EXPECT_EQ(run("keep").status, 2);  // an action is required
}

TEST_F(KeepCliTest, ScanAndCleanLeaveKeptIdentifiersOut) {
    // com.sync.Client is kept by name, and com.vendor.Tool and com.vendor.Cache are kept through
    // the pattern, which leaves only com.gone.App as a remnant.
    ASSERT_EQ(run("keep add com.sync.Client 'com.vendor.*'").status, 0);
    CliRun scan = run("scan --json " + volumeArgs());
    ASSERT_EQ(scan.status, 0);
    const json doc = json::parse(scan.out);
    ASSERT_EQ(doc["remnants"].size(), 1u);
    EXPECT_EQ(doc["remnants"][0]["name"], "com.gone.App");
    // Each kept row carries the identifier, the list entry that kept it and its host path.
    ASSERT_EQ(doc["kept"].size(), 3u);
    const json sync = {{"identifier", "com.sync.Client"},
                       {"keptBy", "com.sync.Client"},
                       {"path", v.hostHome("Library/Containers/com.sync.Client")}};
    EXPECT_NE(std::find(doc["kept"].begin(), doc["kept"].end(), sync), doc["kept"].end()) << doc["kept"].dump();

    // Named by name or by path, a kept folder is refused and nothing is deleted.
    for (const std::string& target : {std::string("com.sync.Client"), "'" + v.hostHome("Library/Caches/com.vendor.Cache") + "'"}) {
        // com.gone.App alone could be cleaned, yet one kept target makes the whole command fail
        // with 2 before anything is deleted.
        EXPECT_EQ(run("clean " + volumeArgs() + " com.gone.App " + target).status, 2) << target;
        EXPECT_TRUE(exists(v.hostHome("Library/Containers/com.gone.App")));
    }

    // --all deletes the single remnant and reports the same three kept folders it left alone.
    CliRun all = run("clean --all --json " + volumeArgs());
    ASSERT_EQ(all.status, 0);
    EXPECT_EQ(json::parse(all.out)["deleted"].size(), 1u);
    EXPECT_EQ(json::parse(all.out)["kept"].size(), 3u);
    for (const char* kept : {"Containers/com.sync.Client", "Containers/com.vendor.Tool", "Caches/com.vendor.Cache"})
        EXPECT_TRUE(exists(v.hostHome(std::string("Library/") + kept))) << kept;
    EXPECT_FALSE(exists(v.hostHome("Library/Containers/com.gone.App")));
}

TEST_F(KeepCliTest, APlanNamingWhatIsNowKeptIsRefused) {
    const std::string planFile = config.path() + "/plan.json";
    CliRun scan = run("scan --json " + volumeArgs());
    testsupport::writeFile(planFile, scan.out);
    // The plan was written from a scan before this keep add, so it still names com.sync.Client.
    // The list is checked again when the plan is cleaned, and the whole plan is refused,
    // com.gone.App included.
    ASSERT_EQ(run("keep add com.sync.Client").status, 0);
    EXPECT_EQ(run("clean --plan '" + planFile + "' " + volumeArgs()).status, 2);
    for (const char* name : {"com.sync.Client", "com.vendor.Tool", "com.gone.App"})
        EXPECT_TRUE(exists(v.hostHome(std::string("Library/Containers/") + name))) << name;
}

// A keep list that cannot be read keeps nothing, so "all" may not delete: each remnant
// shows with the reason as its caution, --all deletes nothing (exit 2), a remnant named
// by itself is still cleaned, and the list is neither read nor written over.
TEST_F(KeepCliTest, AListThatCannotBeReadLetsNoAllDelete) {
    const std::string path = config.path() + "/relikto/keep-list";
    testsupport::makeFolders(config.path() + "/relikto");
    // Each kind turns the list path into something other than a readable regular file of keep
    // lines.
    struct Kind {
        const char* name;
        std::function<void()> make;
    };
    const Kind kinds[] = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},  // hung every command
        {"link to /dev/zero", [&] { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); }},  // aborted them
        {"folder", [&] { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }},
        {"over 16 MiB",
         [&] {
             testsupport::writeFile(path, "com.sync.Client\n");
             // (16 << 20) + 1 = 16777217 bytes, one byte over 16 MiB; truncate pads the file with
             // zero bytes.
             ASSERT_EQ(::truncate(path.c_str(), (16 << 20) + 1), 0);
         }},
        {"not a keep list", [&] { testsupport::writeFile(path, std::string("com.sync.Client\n\0\n", 18)); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // remove_all clears whatever the previous kind left, folder included, so each kind starts
        // from nothing at that path.
        std::filesystem::remove_all(path);
        kind.make();
        // The folder is made again because the named clean at the end of the previous round
        // deleted it.
        v.libraryFolder("Containers/com.gone.App", 400);
        // Every keep action refuses with 2 instead of treating the list as empty, so add cannot
        // write over the unreadable file.
        EXPECT_EQ(run("keep list").status, 2);
        EXPECT_EQ(run("keep add com.other.App").status, 2);
        EXPECT_EQ(run("keep remove com.sync.Client").status, 2);

        CliRun scan = run("scan --json " + volumeArgs());
        ASSERT_EQ(scan.status, 0);
        const json doc = json::parse(scan.out);
        // All four Library folders are rows, and each row's caution names the list path.
        EXPECT_EQ(doc["remnants"].size(), 4u) << "the list kept com.sync.Client; nothing is kept now";
        for (const auto& row : doc["remnants"]) {
            ASSERT_TRUE(row["caution"].is_string()) << row.dump();
            EXPECT_NE(row["caution"].get<std::string>().find("The keep list could not be read (" + path),
                      std::string::npos)
                << row.dump();
        }

        // Every form of --all is refused with 2, even a dry run or one that takes cautioned rows.
        for (const char* all : {"clean --all ", "clean --all --include-cautioned ", "clean --all --dry-run "})
            EXPECT_EQ(run(all + volumeArgs()).status, 2) << all;
        // The same holds for cleaning a whole category.
        EXPECT_EQ(run("categories clean --all-in 'User Caches' " + volumeArgs()).status, 2);
        EXPECT_TRUE(exists(v.hostHome("Library/Caches/com.vendor.Cache")));
        for (const char* name : {"com.sync.Client", "com.vendor.Tool", "com.gone.App"})
            EXPECT_TRUE(exists(v.hostHome(std::string("Library/Containers/") + name))) << name;
        // A remnant named on its own is still cleaned, with status 0.
        EXPECT_EQ(run("clean " + volumeArgs() + " com.gone.App").status, 0);
        EXPECT_FALSE(exists(v.hostHome("Library/Containers/com.gone.App")));
        struct stat st {};
        // lstat looks at the path itself, so a symlink counts as left in place even though it
        // points elsewhere.
        ASSERT_EQ(::lstat(path.c_str(), &st), 0) << "left where it was";
    }
}

// As found: `keep add` run as root left a root-owned 0600 list, and the user's
// `clean --all` then deleted the folder it keeps.
TEST_F(KeepCliTest, ARootOwnedListTheUserCannotReadLetsNoAllDelete) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to leave a list the user cannot read";
    ASSERT_EQ(run("keep add com.sync.Client").status, 0);
    // The folders are opened to other users so the unprivileged run can reach the list, while the
    // list's own mode keeps its contents from them.
    ASSERT_EQ(::chmod(config.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((config.path() + "/relikto").c_str(), 0755), 0);
    const std::string args = volumeArgs();
    const auto status = testsupport::runUnprivileged(v.root(), [&] {
        const int all = run("clean --all " + args).status;
        const int named = run("clean " + args + " com.gone.App").status;
        // Both outcomes are packed into one exit status: 0 when --all gives 2 and the named clean
        // gives 0, otherwise 10 + all × 3 + named. For example, both returning 0 gives 10, so the
        // failure message shows what each command returned.
        return all == 2 && named == 0 ? 0 : 10 + all * 3 + named;
    });
    // The result is checked for presence before *status is read.
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(exists(v.hostHome("Library/Containers/com.sync.Client")));
    EXPECT_FALSE(exists(v.hostHome("Library/Containers/com.gone.App")));
}
