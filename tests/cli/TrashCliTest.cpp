// relikto-cli clean --trash and undo, on a fixture Mac volume and on this computer.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/CliRun.h"
#include "fundora/platform/AtomicFile.h"
#include "support/FlatpakHome.h"
#include "support/MacVolume.h"

using json = nlohmann::json;
using testsupport::cli;
using testsupport::CliRun;
using testsupport::exists;
using testsupport::MacVolume;

namespace {

class TrashCliTest : public testing::Test {
protected:
    MacVolume v{"ann"};
    testsupport::TempDir config;

    void SetUp() override {
        v.libraryFolder("Containers/com.gone.Big", 5000);
        v.libraryFolder("Caches/com.gone.Small", 20);
        MacVolume::setModified(v.hostHome("Library"), 1'600'000'000);
    }
    CliRun run(const std::string& args, const std::string& env = "") const {
        return cli(args, env + " XDG_CONFIG_HOME='" + config.path() + "'");
    }
    std::string volumeArgs() const { return "--root '" + v.root() + "' --home /Users/ann"; }
};

}  // namespace

TEST_F(TrashCliTest, MovesToTheVolumesTrashSaysSoAndUndoPutsBack) {
    const std::string big = v.hostHome("Library/Containers/com.gone.Big");
    CliRun moved = run("clean --trash --all --json " + volumeArgs());
    ASSERT_EQ(moved.status, 0) << moved.out;
    const json out = json::parse(moved.out);
    ASSERT_EQ(out["movedToTrash"].size(), 2u);
    EXPECT_EQ(out["movedSize"], 5020);
    EXPECT_EQ(out["freed"], 0);  // moved, not freed
    EXPECT_TRUE(out["deleted"].empty());
    EXPECT_TRUE(out["recordedForUndo"]);
    EXPECT_FALSE(exists(big));
    EXPECT_TRUE(exists(v.hostHome(".Trash/com.gone.Big/payload")) || exists(v.hostHome(".Trash/com.gone.Big")));
    EXPECT_TRUE(exists(config.path() + "/relikto/last-trash-run"));
    // What is in the Trash is no remnant any more.
    EXPECT_TRUE(json::parse(run("scan --json " + volumeArgs()).out)["remnants"].empty());

    CliRun undo = run("undo --json");
    ASSERT_EQ(undo.status, 0) << undo.out;
    EXPECT_EQ(json::parse(undo.out)["putBack"].size(), 2u);
    EXPECT_TRUE(exists(big));
    EXPECT_EQ(testsupport::findOracleSize(big), 5000u);
    EXPECT_FALSE(exists(v.hostHome(".Trash/com.gone.Big")));
    EXPECT_FALSE(exists(config.path() + "/relikto/last-trash-run"));
    EXPECT_EQ(run("undo").out, "Nothing to put back.\n");
}

TEST_F(TrashCliTest, UndoLeavesWhatFindsItsPlaceTakenAndTriesAgainLater) {
    const std::string big = v.hostHome("Library/Containers/com.gone.Big");
    ASSERT_EQ(run("clean --trash " + volumeArgs() + " com.gone.Big").status, 0);
    v.libraryFolder("Containers/com.gone.Big", 1);  // the place is taken again
    CliRun undo = run("undo --json");
    EXPECT_EQ(undo.status, 1);
    const json out = json::parse(undo.out);
    ASSERT_EQ(out["notPutBack"].size(), 1u);
    EXPECT_EQ(out["notPutBack"][0]["path"], big);
    EXPECT_EQ(out["notPutBack"][0]["reason"], "something else is at its place now; left in the Trash");
    EXPECT_EQ(testsupport::findOracleSize(big), 1u);  // the newcomer is untouched
    EXPECT_TRUE(exists(v.hostHome(".Trash/com.gone.Big")));

    std::filesystem::remove_all(big);
    EXPECT_EQ(run("undo").status, 0);
    EXPECT_EQ(testsupport::findOracleSize(big), 5000u);
}

TEST_F(TrashCliTest, OnThisComputerTheDesktopsTrashHoldsItWithItsRecord) {
    testsupport::FlatpakHome h;
    h.data("org.example.Gone", 300);
    const std::string env = "HOME='" + h.home() + "' FLATPAK_SYSTEM_DIR='" + h.systemDir() + "' FLATPAK_CONFIG_DIR='" +
                            h.configDir() + "' XDG_RUNTIME_DIR='" + h.runtimeDir() + "' FLATPAK_USER_DIR=";
    CliRun moved = run("clean --this-computer --trash --include-cautioned --all", env);
    ASSERT_EQ(moved.status, 0) << moved.out;
    EXPECT_NE(moved.out.find("Moved 1 of 1 remnant to the Trash"), std::string::npos) << moved.out;
    const std::string trash = h.home() + "/.local/share/Trash";
    EXPECT_TRUE(exists(trash + "/files/org.example.Gone"));
    std::string info;
    fundora::platform::readWholeFile(trash + "/info/org.example.Gone.trashinfo", info);
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + h.appData("org.example.Gone") + "\nDeletionDate=", 0), 0u) << info;

    EXPECT_EQ(run("undo", env).status, 0);
    EXPECT_TRUE(exists(h.appData("org.example.Gone")));
    EXPECT_FALSE(exists(trash + "/info/org.example.Gone.trashinfo"));
}
