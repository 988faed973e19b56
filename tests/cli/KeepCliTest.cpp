// relikto-cli keep, and what scan, clean and plans do with kept identifiers.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "cli/CliRun.h"
#include "fundora/platform/AtomicFile.h"
#include "support/MacVolume.h"

using json = nlohmann::json;
using testsupport::cli;
using testsupport::CliRun;
using testsupport::exists;
using testsupport::MacVolume;

namespace {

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
    std::string keepFile() const {
        std::string bytes;
        fundora::platform::readWholeFile(config.path() + "/relikto/keep-list", bytes);
        return bytes;
    }
};

}  // namespace

TEST_F(KeepCliTest, AddListRemoveOnTheSettingsFile) {
    EXPECT_EQ(run("keep list").out, "");
    CliRun added = run("keep add com.sync.Client 'com.vendor.*' com.sync.Client");
    EXPECT_EQ(added.status, 0);
    EXPECT_EQ(keepFile(), "com.sync.Client\ncom.vendor.*\n");
    EXPECT_EQ(run("keep list").out, "com.sync.Client\ncom.vendor.*\n");

    // Refused input changes nothing: an invalid entry, or one that is not on the list.
    EXPECT_EQ(run("keep add com.ok.One ''").status, 2);
    EXPECT_EQ(run("keep remove com.vendor.* com.SYNC.client").status, 2);
    EXPECT_EQ(keepFile(), "com.sync.Client\ncom.vendor.*\n");

    EXPECT_EQ(run("keep remove 'com.vendor.*'").status, 0);
    EXPECT_EQ(keepFile(), "com.sync.Client\n");
    EXPECT_EQ(run("keep").status, 2);  // an action is required
}

TEST_F(KeepCliTest, ScanAndCleanLeaveKeptIdentifiersOut) {
    ASSERT_EQ(run("keep add com.sync.Client 'com.vendor.*'").status, 0);
    CliRun scan = run("scan --json " + volumeArgs());
    ASSERT_EQ(scan.status, 0);
    const json doc = json::parse(scan.out);
    ASSERT_EQ(doc["remnants"].size(), 1u);
    EXPECT_EQ(doc["remnants"][0]["name"], "com.gone.App");
    ASSERT_EQ(doc["kept"].size(), 3u);
    const json sync = {{"identifier", "com.sync.Client"},
                       {"keptBy", "com.sync.Client"},
                       {"path", v.hostHome("Library/Containers/com.sync.Client")}};
    EXPECT_NE(std::find(doc["kept"].begin(), doc["kept"].end(), sync), doc["kept"].end()) << doc["kept"].dump();

    // Named by name or by path, a kept folder is refused and nothing is deleted.
    for (const std::string& target : {std::string("com.sync.Client"), "'" + v.hostHome("Library/Caches/com.vendor.Cache") + "'"}) {
        EXPECT_EQ(run("clean " + volumeArgs() + " com.gone.App " + target).status, 2) << target;
        EXPECT_TRUE(exists(v.hostHome("Library/Containers/com.gone.App")));
    }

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
    ASSERT_EQ(run("keep add com.sync.Client").status, 0);
    EXPECT_EQ(run("clean --plan '" + planFile + "' " + volumeArgs()).status, 2);
    for (const char* name : {"com.sync.Client", "com.vendor.Tool", "com.gone.App"})
        EXPECT_TRUE(exists(v.hostHome(std::string("Library/Containers/") + name))) << name;
}
