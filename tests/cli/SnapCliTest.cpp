// relikto-cli on this computer with snaps: --system-root, the kind of each row and the
// filter by kind, the keep list, the Trash and undo for Snap rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/CliRun.h"
#include "support/FlatpakHome.h"

using testsupport::cli;
using testsupport::CliRun;
using testsupport::exists;
using testsupport::FlatpakHome;
using json = nlohmann::json;

namespace {

// The scratch home holds snap and flatpak data. vlc is a mounted snap, firefox_work is present
// only as a .snap file, gone has data but no install, and org.example.Gone is flatpak data with no
// installed application.
class SnapCli : public testing::Test {
protected:
    FlatpakHome h;
    testsupport::TempDir config;
    void SetUp() override {
        h.snapMounted("vlc");
        h.snapFile("firefox_work");
        for (const char* snap : {"vlc", "firefox_work", "gone"})
            testsupport::MacVolume::setModified(h.snapData(snap, 3000), 1'600'000'000);
        testsupport::MacVolume::setModified(h.data("org.example.Gone", 4000), 1'600'000'000);
    }
    CliRun run(const std::string& args, const std::string& systemRoot = "") const {
        // The home's own user, not running as a snap.
        const std::string env = "env -u SNAP HOME='" + h.home() + "' FLATPAK_SYSTEM_DIR='" + h.systemDir() +
                                "' FLATPAK_CONFIG_DIR='" + h.configDir() + "' XDG_RUNTIME_DIR='" + h.runtimeDir() +
                                "' FLATPAK_USER_DIR= XDG_CONFIG_HOME='" + config.path() + "'";
        // The fixture's system root is the default. A test may pass another root to check how the
        // root is validated.
        return cli(args + " --system-root '" + (systemRoot.empty() ? h.systemRoot() : systemRoot) + "'", env);
    }
    // (kind, name) of each row of a scan --json, sorted.
    static std::vector<std::pair<std::string, std::string>> rows(const CliRun& r) {
        std::vector<std::pair<std::string, std::string>> out;
        const json parsed = json::parse(r.out);
        // Sorting makes the comparison independent of the order in which the scan emits rows.
        for (const auto& row : parsed["remnants"]) out.emplace_back(row["kind"], row["name"]);
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

TEST_F(SnapCli, ScanShowsEachRowsKindAndFiltersByIt) {
    const CliRun all = run("scan --this-computer --json");
    ASSERT_EQ(all.status, 0) << all.out;
    // Only the two uninstalled items are rows; the data of the installed vlc and firefox_work is
    // not offered.
    EXPECT_EQ(rows(all), (std::vector<std::pair<std::string, std::string>>{{"flatpak", "org.example.Gone"},
                                                                          {"snap", "gone"}}));
    const json parsed = json::parse(all.out);
    for (const auto& row : parsed["remnants"])
        if (row["kind"] == "snap") EXPECT_EQ(row["reason"], "No installed snap is named gone");
    // With every source readable, notes is present as an empty array.
    EXPECT_EQ(parsed["notes"], json::array());

    struct Case {
        std::string kinds;
        std::vector<std::pair<std::string, std::string>> rows;
    } cases[] = {
        {"--kind snap", {{"snap", "gone"}}},
        {"--kind SNAP", {{"snap", "gone"}}},
        {"--kind flatpak", {{"flatpak", "org.example.Gone"}}},
        {"--kind snap --kind flatpak", {{"flatpak", "org.example.Gone"}, {"snap", "gone"}}},
        {"--kind launcher", {}},
    };
    for (const auto& c : cases) {
        const CliRun r = run("scan --this-computer --json " + c.kinds);
        ASSERT_EQ(r.status, 0) << c.kinds;
        EXPECT_EQ(rows(r), c.rows) << c.kinds;
    }
    // An unknown kind is a usage error, status 2.
    EXPECT_EQ(run("scan --this-computer --kind deb").status, 2);

    const CliRun table = run("scan --this-computer --kind snap");
    ASSERT_EQ(table.status, 0);
    EXPECT_NE(table.out.find("KIND"), std::string::npos) << table.out;
    // The table gains a KIND column, and the flatpak row is filtered out of it.
    EXPECT_NE(table.out.find("snap  "), std::string::npos) << table.out;
    EXPECT_EQ(table.out.find("org.example.Gone"), std::string::npos) << table.out;
}

TEST_F(SnapCli, CleanByKindDeletesOnlyThatKind) {
    // --all limited to snap deletes only ~/snap/gone; the installed snaps' folders and the flatpak
    // data stay.
    const CliRun r = run("clean --this-computer --all --kind snap --json");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(exists(h.home() + "/snap/gone"));
    EXPECT_TRUE(exists(h.appData("org.example.Gone")));
    EXPECT_TRUE(exists(h.home() + "/snap/vlc"));
    EXPECT_TRUE(exists(h.home() + "/snap/firefox_work"));
    // A row of another kind is not a row of this run.
    EXPECT_EQ(run("clean --this-computer --kind snap org.example.Gone").status, 2);
    EXPECT_TRUE(exists(h.appData("org.example.Gone")));
}

TEST_F(SnapCli, ASnapRowGoesToTheTrashComesBackAndCanBeKept) {
    // --trash moves the folder, with its contents, into the home's Trash under its own name.
    const CliRun moved = run("clean --this-computer --trash gone");
    ASSERT_EQ(moved.status, 0) << moved.out;
    EXPECT_FALSE(exists(h.home() + "/snap/gone"));
    EXPECT_TRUE(exists(h.home() + "/.local/share/Trash/files/gone/common"));
    // undo is run with only HOME and the settings folder, without --system-root, and puts the
    // folder back in place.
    EXPECT_EQ(cli("undo", "HOME='" + h.home() + "' XDG_CONFIG_HOME='" + config.path() + "'").status, 0);
    EXPECT_TRUE(exists(h.home() + "/snap/gone/common"));

    // Once kept by its snap name, the folder shows under kept with its ~/snap path, and naming it
    // for clean fails with 2.
    ASSERT_EQ(cli("keep add gone", "XDG_CONFIG_HOME='" + config.path() + "'").status, 0);
    const CliRun kept = run("scan --this-computer --json --kind snap");
    ASSERT_EQ(kept.status, 0);
    EXPECT_TRUE(json::parse(kept.out)["remnants"].empty());
    ASSERT_EQ(json::parse(kept.out)["kept"].size(), 1u);
    EXPECT_EQ(json::parse(kept.out)["kept"][0]["path"], h.home() + "/snap/gone");
    EXPECT_EQ(run("clean --this-computer gone").status, 2);
    EXPECT_TRUE(exists(h.home() + "/snap/gone"));
}

// A snapd folder that cannot be read: every Snap row is cautioned, named in the notes, and
// --all deletes nothing; naming the row still deletes it.
TEST_F(SnapCli, AnUnreadableSnapdFolderFailsClosed) {
    // Replacing the snaps folder with a regular file makes the list of snap files unreadable.
    std::filesystem::remove_all(h.systemRoot() + "/var/lib/snapd/snaps");
    testsupport::writeFile(h.systemRoot() + "/var/lib/snapd/snaps", "not a folder");
    const CliRun scan = run("scan --this-computer --json");
    ASSERT_EQ(scan.status, 0);
    const json out = json::parse(scan.out);
    // firefox_work was installed only as a .snap file: now it may be anything.
    EXPECT_EQ(rows(scan), (std::vector<std::pair<std::string, std::string>>{
                              {"flatpak", "org.example.Gone"}, {"snap", "firefox_work"}, {"snap", "gone"}}));
    for (const auto& row : out["remnants"])
        if (row["kind"] == "snap") EXPECT_FALSE(row["caution"].is_null());
    ASSERT_EQ(out["notes"].size(), 1u);
    EXPECT_EQ(out["notes"][0]["kind"], "Snap");
    EXPECT_EQ(out["notes"][0]["failsClosed"], true);
    EXPECT_EQ(out["notes"][0]["path"], h.systemRoot() + "/var/lib/snapd/snaps");

    // Even with cautioned rows included, --all deletes nothing, not the flatpak row either, and
    // exits with 1.
    EXPECT_EQ(run("clean --this-computer --all --include-cautioned").status, 1);
    EXPECT_TRUE(exists(h.home() + "/snap/gone"));
    EXPECT_TRUE(exists(h.appData("org.example.Gone")));
    // Naming the cautioned row on its own deletes it.
    EXPECT_EQ(run("clean --this-computer gone").status, 0);
    EXPECT_FALSE(exists(h.home() + "/snap/gone"));
}

TEST_F(SnapCli, TheSystemRootIsCheckedAndNothingBelowItIsDeleted) {
    // A system root that does not exist is refused with 2.
    EXPECT_EQ(run("scan --this-computer", h.root() + "/missing").status, 2);
    EXPECT_EQ(cli("scan --system-root /tmp", "HOME='" + h.home() + "'").status, 2);  // a Mac volume has none
    // A system root inside the home (~/.var here): what lies below it is never offered
    // nor deleted, whatever the finders say; the rest is.
    const CliRun scan = run("scan --this-computer --json", h.home() + "/.var");
    ASSERT_EQ(scan.status, 0);
    EXPECT_EQ(rows(scan), (std::vector<std::pair<std::string, std::string>>{{"snap", "firefox_work"},
                                                                          {"snap", "gone"}, {"snap", "vlc"}}));
    // Naming the dropped row fails with 2, and its folder is left in place.
    EXPECT_EQ(run("clean --this-computer org.example.Gone", h.home() + "/.var").status, 2);
    EXPECT_TRUE(exists(h.appData("org.example.Gone")));
}
