// relikto-cli clean --trash and undo, on a fixture Mac volume and on this computer.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "fundora/Path.h"
#include "fundora/settings/AtomicFile.h"
#include "fundora/trash/TrashInfo.h"
#include "support/DesktopEntries.h"
#include "support/FlatpakHome.h"
#include "support/MacVolume.h"

using json = nlohmann::json;
using testsupport::cli;
using testsupport::CliRun;
using testsupport::exists;
using testsupport::MacVolume;

namespace {

// Fixture: a MacVolume for ann with two leftover Library folders of 5000 and 20, and a temporary
// folder used as XDG_CONFIG_HOME, where the undo record relikto/last-trash-run is written.
class TrashCliTest : public testing::Test {
protected:
    MacVolume v{"ann"};
    testsupport::TempDir config;

    void SetUp() override {
        v.libraryFolder("Containers/com.gone.Big", 5000);
        v.libraryFolder("Caches/com.gone.Small", 20);
        MacVolume::setModified(v.hostHome("Library"), 1'600'000'000);
    }
    // Every run gets the same XDG_CONFIG_HOME, so clean and undo share one record.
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
    // movedSize is 5000 + 20 from the two folders made in SetUp; freed stays 0 because moving to
    // the Trash frees no space.
    EXPECT_EQ(out["movedSize"], 5020);
    EXPECT_EQ(out["freed"], 0);  // moved, not freed
    EXPECT_TRUE(out["deleted"].empty());
    EXPECT_TRUE(out["recordedForUndo"]);
    EXPECT_FALSE(exists(big));
    // Either path is accepted for what landed in the volume's Trash.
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
    // Once everything is put back the record is removed, so the next undo finds nothing.
    EXPECT_FALSE(exists(config.path() + "/relikto/last-trash-run"));
    EXPECT_EQ(run("undo").out, "Nothing to put back.\n");
}

TEST_F(TrashCliTest, UndoLeavesWhatFindsItsPlaceTakenAndTriesAgainLater) {
    const std::string big = v.hostHome("Library/Containers/com.gone.Big");
    ASSERT_EQ(run("clean --trash " + volumeArgs() + " com.gone.Big").status, 0);
    // A new 1-byte folder now sits at the original place; undo must not overwrite it.
    v.libraryFolder("Containers/com.gone.Big", 1);  // the place is taken again
    CliRun undo = run("undo --json");
    // Status 1 marks an undo that left something undone.
    EXPECT_EQ(undo.status, 1);
    const json out = json::parse(undo.out);
    ASSERT_EQ(out["notPutBack"].size(), 1u);
    EXPECT_EQ(out["notPutBack"][0]["path"], big);
    EXPECT_EQ(out["notPutBack"][0]["reason"], "something else is at its place now; left in the Trash");
    EXPECT_EQ(testsupport::findOracleSize(big), 1u);  // the newcomer is untouched
    EXPECT_TRUE(exists(v.hostHome(".Trash/com.gone.Big")));

    // With the place free again the kept record still holds the item, and the next undo restores
    // the full 5000.
    std::filesystem::remove_all(big);
    EXPECT_EQ(run("undo").status, 0);
    EXPECT_EQ(testsupport::findOracleSize(big), 5000u);
}

TEST_F(TrashCliTest, OnThisComputerTheDesktopsTrashHoldsItWithItsRecord) {
    testsupport::FlatpakHome h;
    h.data("org.example.Gone", 300);
    // No trailing space is needed after FLATPAK_USER_DIR=, since run puts a space before
    // XDG_CONFIG_HOME.
    const std::string env = "HOME='" + h.home() + "' FLATPAK_SYSTEM_DIR='" + h.systemDir() + "' FLATPAK_CONFIG_DIR='" +
                            h.configDir() + "' XDG_RUNTIME_DIR='" + h.runtimeDir() + "' FLATPAK_USER_DIR=";
    CliRun moved = run("clean --this-computer --trash --include-cautioned --all", env);
    ASSERT_EQ(moved.status, 0) << moved.out;
    EXPECT_NE(moved.out.find("Moved 1 of 1 remnant to the Trash"), std::string::npos) << moved.out;
    const std::string trash = h.home() + "/.local/share/Trash";
    EXPECT_TRUE(exists(trash + "/files/org.example.Gone"));
    std::string info;
    fundora::platform::readWholeFile(trash + "/info/org.example.Gone.trashinfo", info);
    // rfind at 0 checks the record starts with the header, the original path and the DeletionDate
    // key; the date itself is not compared.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + h.appData("org.example.Gone") + "\nDeletionDate=", 0), 0u) << info;

    EXPECT_EQ(run("undo", env).status, 0);
    EXPECT_TRUE(exists(h.appData("org.example.Gone")));
    // Undo also removes the Trash's own record of the item.
    EXPECT_FALSE(exists(trash + "/info/org.example.Gone.trashinfo"));
}

// An AppImage integration is one row of several files: all of them go to the Trash, the
// count is of rows, and undo puts every file back.
TEST_F(TrashCliTest, AnAppImageRowGoesToTheTrashWholeAndComesBackWhole) {
    testsupport::FlatpakHome h;
    const std::string drive = h.root() + "/usb";
    std::filesystem::create_directories(drive);
    const auto integration = testsupport::integrateAppImage(h, drive + "/Gone.AppImage", "Gone");
    const std::string env = "HOME='" + h.home() + "' FLATPAK_SYSTEM_DIR='" + h.systemDir() + "' FLATPAK_CONFIG_DIR='" +
                            h.configDir() + "' XDG_RUNTIME_DIR='" + h.runtimeDir() + "' FLATPAK_USER_DIR=";
    // --kind appimage limits the clean to AppImage rows.
    CliRun moved = run("clean --this-computer --trash --kind appimage --all --include-cautioned", env);
    ASSERT_EQ(moved.status, 0) << moved.out;
    // The count is 1 although several files moved: it counts rows.
    EXPECT_NE(moved.out.find("Moved 1 of 1 remnant to the Trash"), std::string::npos) << moved.out;
    EXPECT_FALSE(exists(integration.menuEntry));
    for (const auto& f : integration.files) EXPECT_FALSE(exists(f)) << f;

    EXPECT_EQ(run("undo", env).status, 0);
    EXPECT_TRUE(exists(integration.menuEntry));
    for (const auto& f : integration.files) EXPECT_TRUE(exists(f)) << f;
}

namespace {

// The stored record's lines, each split at its tabs.
std::vector<std::vector<std::string>> recordLines(const std::string& path) {
    // Splits the record first at newlines and then at tabs; a final newline ends the loop without
    // an empty last line, empty fields are kept, and a line with no tab gives one field.
    std::string text;
    fundora::platform::readWholeFile(path, text);
    std::vector<std::vector<std::string>> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        std::vector<std::string> fields;
        for (std::size_t at = 0;;) {
            const std::size_t tab = line.find('\t', at);
            // For the last field npos takes the rest of the line.
            fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        lines.push_back(fields);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Reverses recordLines: fields joined by tabs, every line ended by a newline, so a record that
// ended in a newline is written back unchanged.
void writeRecord(const std::string& path, const std::vector<std::vector<std::string>>& lines) {
    std::string text;
    for (const auto& fields : lines) {
        for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? "\t" : "") + fields[i];
        text += "\n";
    }
    testsupport::writeFile(path, text);
}

}  // namespace

// Someone edits the record between the run and undo: the edited item is refused with
// its reason and exit 1; the item the record still tells the truth about goes back.
TEST_F(TrashCliTest, UndoRefusesAnEditedItemAndPutsBackTheHonestOne) {
    ASSERT_EQ(run("clean --trash --all " + volumeArgs()).status, 0);
    const std::string record = config.path() + "/relikto/last-trash-run";
    auto lines = recordLines(record);
    ASSERT_EQ(lines.size(), 4u);  // header, place, two items
    // The order of the two item lines is not fixed, so the Small line is picked by checking which
    // one names Big.
    const bool bigFirst = lines[2][0].find("com.gone.Big") != std::string::npos;
    auto& edited = lines[bigFirst ? 3 : 2];  // com.gone.Small's line now names the home as what is in the Trash
    // Fields 1, 3, 4 and 6 get the home's encoded path, device, inode and birth time, or "-" when
    // it has none, so the line describes the home consistently and the refusal has to come from
    // the home not being an item of the Trash.
    const auto home = fundora::Path::identity(fundora::Url(v.hostHome()));
    edited[1] = fundora::trash::percentEncodePath(v.hostHome());
    edited[3] = std::to_string(home.device);
    edited[4] = std::to_string(home.inode);
    edited[6] = home.birth ? std::to_string(home.birth->seconds) + "." + std::to_string(home.birth->nanoseconds) : "-";
    writeRecord(record, lines);

    CliRun undo = run("undo --json");
    EXPECT_EQ(undo.status, 1) << undo.out;
    const json out = json::parse(undo.out);
    ASSERT_EQ(out["notPutBack"].size(), 1u);
    EXPECT_EQ(out["notPutBack"][0]["trashedPath"], v.hostHome());
    EXPECT_NE(out["notPutBack"][0]["reason"].get<std::string>().find("is not an item of the Trash"),
              std::string::npos);
    EXPECT_EQ(out["putBack"], json::array({v.hostHome("Library/Containers/com.gone.Big")}));
    // The home's identity is unchanged, so it was not moved.
    EXPECT_EQ(fundora::Path::identity(fundora::Url(v.hostHome())), home);  // the home is where it was
    // The refused item stays in the Trash and its original place stays empty.
    EXPECT_TRUE(exists(v.hostHome(".Trash/com.gone.Small")));
    EXPECT_FALSE(exists(v.hostHome("Library/Caches/com.gone.Small")));
}

// A record written before folder identities were kept, and one naming the root folder
// as the home: every item is named with the reason, nothing moves.
TEST_F(TrashCliTest, UndoRefusesWhatTheRecordCannotVouchFor) {
    ASSERT_EQ(run("clean --trash " + volumeArgs() + " com.gone.Big").status, 0);
    const std::string record = config.path() + "/relikto/last-trash-run";
    const auto honest = recordLines(record);
    // One item was cleaned: header, place and one item line.
    ASSERT_EQ(honest.size(), 3u);

    auto old = honest;
    // Version 1 in the header and an item line cut to 8 fields give the form of a record kept
    // without folder identities.
    old[0] = {"relikto-trash-run 1"};
    old[2].resize(8);
    writeRecord(record, old);
    CliRun undo = run("undo");
    EXPECT_EQ(undo.status, 1) << undo.out;
    EXPECT_NE(undo.out.find("Could not put back " + v.hostHome("Library/Containers/com.gone.Big")), std::string::npos)
        << undo.out;
    EXPECT_NE(undo.out.find("an older record"), std::string::npos) << undo.out;
    EXPECT_TRUE(exists(v.hostHome(".Trash/com.gone.Big")));

    auto rootHome = honest;
    // Field 2 of the place line is set to the root folder.
    rootHome[1][2] = "/";
    writeRecord(record, rootHome);
    undo = run("undo");
    EXPECT_EQ(undo.status, 1) << undo.out;
    EXPECT_NE(undo.out.find("the record names the root folder as the home"), std::string::npos) << undo.out;
    EXPECT_TRUE(exists(v.hostHome(".Trash/com.gone.Big")));

    // Writing the honest lines back lets undo succeed, so the two refusals left both the record
    // and the item usable.
    writeRecord(record, honest);
    EXPECT_EQ(run("undo").status, 0);
    EXPECT_TRUE(exists(v.hostHome("Library/Containers/com.gone.Big")));
}

// On this computer an edited record's .trashinfo path would be unlinked after the move:
// a file outside the Trash named there is left alone, and so is the item.
TEST_F(TrashCliTest, UndoNeverUnlinksARecordOutsideTheTrash) {
    testsupport::FlatpakHome h;
    h.data("org.example.Gone", 300);
    const std::string env = "HOME='" + h.home() + "' FLATPAK_SYSTEM_DIR='" + h.systemDir() + "' FLATPAK_CONFIG_DIR='" +
                            h.configDir() + "' XDG_RUNTIME_DIR='" + h.runtimeDir() + "' FLATPAK_USER_DIR=";
    ASSERT_EQ(run("clean --this-computer --trash --include-cautioned --all", env).status, 0);
    testsupport::TempDir elsewhere;
    const std::string victim = elsewhere.path() + "/victim";
    testsupport::writeFile(victim, "not Relikto's");
    const std::string record = config.path() + "/relikto/last-trash-run";
    auto lines = recordLines(record);
    ASSERT_EQ(lines.size(), 3u);
    // The item's trashinfo path is pointed at a file outside the Trash.
    lines[2][2] = fundora::trash::percentEncodePath(victim);
    writeRecord(record, lines);

    CliRun undo = run("undo --json", env);
    EXPECT_EQ(undo.status, 1) << undo.out;
    EXPECT_NE(undo.out.find("is not the Trash's own record of it"), std::string::npos) << undo.out;
    // The outside file survives and the item stays in the Trash rather than going back.
    EXPECT_TRUE(exists(victim));
    EXPECT_TRUE(exists(h.home() + "/.local/share/Trash/files/org.example.Gone"));
    EXPECT_FALSE(exists(h.appData("org.example.Gone")));
}

// A record another user could have written is not acted on at all (status 2): written
// by another user, writable by others, or in a folder others may change.
TEST_F(TrashCliTest, UndoActsOnNoRecordAnotherUserCouldHaveWritten) {
    ASSERT_EQ(run("clean --trash " + volumeArgs() + " com.gone.Big").status, 0);
    const std::string folder = config.path() + "/relikto", record = folder + "/last-trash-run";
    // Each case spoils the record or its folder and then mends it, so the next case starts from a
    // good record.
    const struct {
        const char* what;
        std::function<void()> spoil, mend;
    } cases[] = {
        {"writable by others", [&] { ::chmod(record.c_str(), 0666); }, [&] { ::chmod(record.c_str(), 0600); }},
        {"its folder writable by others", [&] { ::chmod(folder.c_str(), 0777); },
         [&] { ::chmod(folder.c_str(), 0700); }},
        {"another user's", [&] { ASSERT_EQ(::chown(record.c_str(), 12345, 12345), 0); },
         [&] { ASSERT_EQ(::chown(record.c_str(), ::geteuid(), ::getegid()), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Changing a file's owner to another user needs root, so that case runs only as root.
        if (std::string(c.what) == "another user's" && ::geteuid() != 0) continue;
        c.spoil();
        // Status 2: the record is not acted on at all and the item stays in the Trash.
        EXPECT_EQ(run("undo").status, 2);
        EXPECT_TRUE(exists(v.hostHome(".Trash/com.gone.Big")));
        c.mend();
    }
    // After every case is mended, the same record is accepted and the folder comes back.
    EXPECT_EQ(run("undo").status, 0);
    EXPECT_TRUE(exists(v.hostHome("Library/Containers/com.gone.Big")));
}
