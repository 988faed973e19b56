/*
 * Drives the built relikto-cli through a shell against a fixture Mac volume, then checks its
 * standard output, its exit status and what is left on disk. SetUp installs one application,
 * writes four library folders and backdates them so that no row gets a recent-change caution. Each
 * test adds its own folders, backdates again where needed, runs scan or clean, parses the JSON and
 * checks files with exists(), which looks at the disk directly. The checked statuses are 0 for
 * success, 1 when something was left undeleted or the application catalogue was incomplete, and 2
 * for refused commands.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "Text.h"
#include "cli/CliRun.h"
#include "support/MacVolume.h"

using testsupport::cli;
using testsupport::CliRun;
using testsupport::MacVolume;

namespace {

using testsupport::exists;

class CliTest : public testing::Test {
protected:
    MacVolume v{"ann"};
    // --home is a path inside the volume, and the scan reports it back as the host path given by
    // hostHome().
    std::string volumeArgs() const { return "--root '" + v.root() + "' --home /Users/ann"; }
    void SetUp() override {
        v.app({"/Applications/Kept.app", "com.example.Kept"});
        // This folder has the installed application's identifier, so it is not a remnant and the
        // scan lists three rows, not four.
        v.libraryFolder("Containers/com.example.Kept", 10);
        v.libraryFolder("Containers/com.example.Big", 5000);
        v.libraryFolder("Caches/com.example.Small", 20);
        // Holds a byte that is not valid UTF-8, so the output must escape it rather than drop the
        // row.
        v.libraryFolder("Caches/com.bad\xff.name", 30);
        // Must run after the folders are written, because writing them updates their times; tests
        // that add folders call it again.
        unchangedForLong();
    }
    // What the fixture wrote was last changed long ago (recent changes earn a caution).
    void unchangedForLong() const { MacVolume::setModified(v.hostHome("Library"), kLongAgo); }
    static constexpr std::int64_t kLongAgo = 1'600'000'000;  // 2020-09-13T12:26:40Z
};

}  // namespace

TEST_F(CliTest, ScanPrintsJsonInTheChosenOrder) {
    CliRun r = cli("scan --json " + volumeArgs());
    ASSERT_EQ(r.status, 0);
    auto doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["root"], v.root());
    EXPECT_EQ(doc["home"], v.hostHome());
    ASSERT_EQ(doc["remnants"].size(), 3u);
    // 5000 / 1024 = 4.88 KB. The total is 5000 + 30 + 20 = 5050 bytes, which the table footer
    // shows as 4.93 KB.
    EXPECT_EQ(doc["remnants"][0]["name"], "com.example.Big");  // largest first by default
    EXPECT_EQ(doc["remnants"][0]["size"], 5000);
    EXPECT_EQ(doc["remnants"][0]["sizeText"], "4.88 KB");
    EXPECT_EQ(doc["remnants"][0]["kind"], "container");
    EXPECT_EQ(doc["remnants"][1]["name"], "com.bad\\xFF.name");  // invalid byte escaped, not dropped
    EXPECT_EQ(doc["remnants"][2]["kind"], "cache");
    EXPECT_EQ(doc["totalSize"], 5050);

    auto byName = nlohmann::json::parse(cli("scan --json --sort name " + volumeArgs()).out);
    // Sorted by name, com.bad comes before com.example because b sorts before e.
    EXPECT_EQ(byName["remnants"][0]["name"], "com.bad\\xFF.name");
    EXPECT_EQ(byName["remnants"][2]["name"], "com.example.Small");

    CliRun table = cli("scan " + volumeArgs());
    EXPECT_NE(table.out.find("com.example.Big"), std::string::npos);
    EXPECT_NE(table.out.find("3 remnants, 4.93 KB in total"), std::string::npos);
}

// Names that JSON or UTF-8 treat specially are written as the document built whole
// would write them: escapeInvalidUtf8()'s spelling, escaped by dump(), laid out by dump(2).
TEST_F(CliTest, HostileNamesAreWrittenAsTheWholeDocumentWould) {
    // Repeats a seven-byte chunk of quote, backslash, control, newline and non-ASCII bytes. 4 + 34
    // × 7 = 242 is the first length not under 240, so with .x the name is 244 bytes.
    std::string longName = "org.";
    while (longName.size() < 240) longName += "\"\\\x01\n\xff\xc3\xa9";
    const std::vector<std::string> raw = {"org.quote\"d.x",  "org.back\\slash.x",   "org.ctl\x01\x1f\x7f\t.x",
                                          "org.new\nline.x", "org.caf\xc3\xa9.x",      "org.bad\xc3\x28\xed\xa0\x80.x",
                                          longName + ".x"};
    for (const auto& name : raw) v.libraryFolder("Caches/" + name, 7);
    unchangedForLong();

    CliRun r = cli("scan --json --sort name " + volumeArgs());
    ASSERT_EQ(r.status, 0);
    // ordered_json keeps keys in their printed order, so dumping it again with two-space
    // indentation must reproduce the output byte for byte, final newline included.
    const auto doc = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(r.out, doc.dump(2) + "\n");
    std::set<std::string> names, paths;
    for (const auto& row : doc["remnants"]) {
        names.insert(row["name"].get<std::string>());
        paths.insert(row["path"].get<std::string>());
    }
    for (const auto& name : raw) {
        // Each raw name and its host path must appear exactly once in the escaped spelling;
        // printable() only makes the failure message readable.
        EXPECT_EQ(names.count(relikto::cli::escapeInvalidUtf8(name)), 1u) << relikto::cli::printable(name);
        EXPECT_EQ(paths.count(relikto::cli::escapeInvalidUtf8(v.hostHome("Library/Caches/" + name))), 1u);
    }
}

TEST_F(CliTest, CleanRefusesWhatTheScanDoesNotReport) {
    const std::string kept = v.hostHome("Library/Containers/com.example.Kept");
    // Three cases, each refused as a whole with status 2: the installed application's own
    // container, a valid name paired with an unknown one, and a host path to a folder that is not
    // a remnant. Because the whole command is refused, Big still exists afterwards.
    for (const std::string& args : {std::string("com.example.Kept"), std::string("com.example.Big nothing-such"), "'" + kept + "'"}) {
        CliRun r = cli("clean " + volumeArgs() + " " + args);
        EXPECT_EQ(r.status, 2) << args;
    }
    EXPECT_EQ(cli("clean " + volumeArgs()).status, 2);  // neither names nor --all
    EXPECT_EQ(cli("scan --sort colour " + volumeArgs()).status, 2);
    EXPECT_TRUE(exists(kept));
    EXPECT_TRUE(exists(v.hostHome("Library/Containers/com.example.Big")));
}

TEST_F(CliTest, DryRunThenCleanByNameAndPath) {
    // --dry-run lists rows under wouldDelete and leaves the folder in place.
    CliRun dry = cli("clean --dry-run --json " + volumeArgs() + " com.example.Big");
    ASSERT_EQ(dry.status, 0);
    EXPECT_EQ(nlohmann::json::parse(dry.out)["wouldDelete"][0]["name"], "com.example.Big");
    EXPECT_TRUE(exists(v.hostHome("Library/Containers/com.example.Big")));

    // A host path with a trailing slash still names the Small remnant.
    const std::string small = v.hostHome("Library/Caches/com.example.Small/");
    CliRun r = cli("clean --json " + volumeArgs() + " com.example.Big '" + small + "'");
    ASSERT_EQ(r.status, 0);
    auto doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["deleted"].size(), 2u);
    // This is 5000 from Big plus 20 from Small, which leaves only the com.bad name.
    EXPECT_EQ(doc["freed"], 5020);
    EXPECT_EQ(doc["remainingRemnants"], 1);
    EXPECT_FALSE(exists(v.hostHome("Library/Containers/com.example.Big")));
    EXPECT_TRUE(exists(v.hostHome("Library/Containers/com.example.Kept")));
}

TEST_F(CliTest, CleanReportsWhatItCouldNotDelete) {
    // Puts a 100-byte file in a subfolder of Big. Once that subfolder is made read-only its entry
    // cannot be unlinked, so Big is only partly removed.
    v.file(v.home() + "/Library/Containers/com.example.Big/locked/inside", std::string(100, 'x'));
    unchangedForLong();
    ::chmod(v.hostHome("Library/Containers/com.example.Big/locked").c_str(), 0555);
    std::string prefix;
    if (::geteuid() == 0) {
        // Root may delete anything: run the tool as an unprivileged user that owns the volume.
        std::string chown = "chown -R 65534:65534 '" + v.root() + "'";
        ASSERT_EQ(std::system(chown.c_str()), 0);
        // Its own settings folder: one it may not even look into would be a keep list that
        // cannot be read, and --all would then delete nothing.
        prefix = "XDG_CONFIG_HOME='" + v.root() + "/settings' setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    CliRun r = cli("clean --json --all " + volumeArgs(), prefix);
    ::chmod(v.hostHome("Library/Containers/com.example.Big/locked").c_str(), 0755);
    EXPECT_EQ(r.status, 1);
    auto doc = nlohmann::json::parse(r.out);
    ASSERT_EQ(doc["failed"].size(), 1u);
    EXPECT_EQ(doc["failed"][0]["path"], v.hostHome("Library/Containers/com.example.Big"));
    // Matching on ermission accepts either Permission or permission.
    EXPECT_NE(doc["failed"][0]["reason"].get<std::string>().find("ermission"), std::string::npos);
    EXPECT_EQ(doc["failed"][0]["remainingSize"], 100);
    // Big lost its 5000 bytes and kept its 100-byte file. Add Small's 20 and the com.bad name's 30
    // to get 5050; those two were deleted whole.
    EXPECT_EQ(doc["freed"], 5050);
    EXPECT_EQ(doc["deleted"].size(), 2u);
}

TEST_F(CliTest, RowsSayWhyAndCleanAllLeavesCautionedOnesUnlessTold) {
    v.libraryFolder("Containers/com.example.kept", 40);  // differs from an installed identifier in case only
    unchangedForLong();
    // Big is one day older than the rest and Small one day newer, which fixes the age order below
    // and gives Big the time 2020-09-12T12:26:40Z.
    MacVolume::setModified(v.hostHome("Library/Containers/com.example.Big"), kLongAgo - 86400);
    MacVolume::setModified(v.hostHome("Library/Caches/com.example.Small"), kLongAgo + 86400);
    v.libraryFolder("Containers/com.example.Fresh", 7);  // written just now

    auto doc = nlohmann::json::parse(cli("scan --json --sort age " + volumeArgs()).out);
    ASSERT_EQ(doc["remnants"].size(), 5u);
    std::vector<std::string> order;
    for (const auto& r : doc["remnants"]) order.push_back(r["name"]);
    // Longest unchanged first; equal times keep the finder's order.
    EXPECT_EQ(order, (std::vector<std::string>{"com.example.Big", "com.example.kept", "com.bad\\xFF.name",
                                               "com.example.Small", "com.example.Fresh"}));
    const auto& big = doc["remnants"][0];
    EXPECT_EQ(big["identifier"], "com.example.Big");
    EXPECT_EQ(big["reason"], "No installed application has the identifier com.example.Big");
    EXPECT_EQ(big["lastModified"], "2020-09-12T12:26:40Z");
    EXPECT_TRUE(big["caution"].is_null());
    // Row 1, com.example.kept, is cautioned by naming the installed identifier it resembles; row
    // 4, Fresh, is cautioned for its recent change.
    EXPECT_NE(doc["remnants"][1]["caution"].get<std::string>().find("com.example.Kept"), std::string::npos);
    EXPECT_TRUE(doc["remnants"][4]["caution"].is_string());

    CliRun table = cli("scan " + volumeArgs());
    EXPECT_NE(table.out.find("LAST CHANGED"), std::string::npos);
    EXPECT_NE(table.out.find("! last changed just now"), std::string::npos);
    EXPECT_NE(table.out.find("    ! Changed within the last 24 hours"), std::string::npos);

    // Without --include-cautioned, --all deletes Big, com.bad and Small and skips the two
    // cautioned rows, kept and Fresh.
    auto cleaned = nlohmann::json::parse(cli("clean --all --json " + volumeArgs()).out);
    EXPECT_EQ(cleaned["deleted"].size(), 3u);
    ASSERT_EQ(cleaned["skippedCautioned"].size(), 2u);
    EXPECT_TRUE(exists(v.hostHome("Library/Containers/com.example.kept")));
    EXPECT_TRUE(exists(v.hostHome("Library/Containers/com.example.Fresh")));
    EXPECT_FALSE(exists(v.hostHome("Library/Containers/com.example.Big")));

    // Named explicitly, a cautioned row is the user's own choice; --include-cautioned takes the rest.
    EXPECT_EQ(cli("clean com.example.kept " + volumeArgs()).status, 0);
    EXPECT_FALSE(exists(v.hostHome("Library/Containers/com.example.kept")));
    // Only Fresh is left for this run; the installed Kept container is never a remnant.
    auto all = nlohmann::json::parse(cli("clean --all --include-cautioned --json " + volumeArgs()).out);
    EXPECT_EQ(all["deleted"].size(), 1u);
    EXPECT_EQ(all["remainingRemnants"], 0);
    EXPECT_TRUE(exists(v.hostHome("Library/Containers/com.example.Kept")));
}

TEST_F(CliTest, AnApplicationThatCannotBeReadIsSaidAndItsLikelyDataCautioned) {
    v.file("/Applications/Thing.app/Contents/Info.plist", std::string(64, '\0'));  // unreadable bytes
    v.libraryFolder("Containers/com.victim.thing", 10);
    unchangedForLong();
    std::string errors;
    // Sends standard error into the pipe and then standard output to /dev/null, in that order, so
    // only the warnings are read. Exit status 0 shows that an unreadable bundle does not make the
    // scan fail.
    FILE* pipe = ::popen((RELIKTO_CLI " scan --json " + volumeArgs() + " 2>&1 >/dev/null").c_str(), "r");
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) errors.append(buf, n);
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_NE(errors.find("1 application could not be read: its data may be listed"), std::string::npos) << errors;
    EXPECT_NE(errors.find(v.host("/Applications/Thing.app")), std::string::npos) << errors;
    auto doc = nlohmann::json::parse(cli("scan --json " + volumeArgs()).out);
    bool cautioned = false;
    for (const auto& r : doc["remnants"]) {
        // Thing's likely data gets a caution that names Thing, and every row also carries the
        // general caution checked below.
        if (r["name"] == "com.victim.thing")
            cautioned = r["caution"].get<std::string>().find("The application Thing could not be read: this may be its data") !=
                        std::string::npos;
        // A catalogue read in part decides nothing: every row may be an installed application's.
        ASSERT_TRUE(r["caution"].is_string()) << r.dump();
        EXPECT_NE(r["caution"].get<std::string>().find("Some applications on this volume could not be read"),
                  std::string::npos);
    }
    EXPECT_TRUE(cautioned) << doc.dump(2);
}

// As found: an application folder or bundle this user may not read, or a bundle whose
// Info.plist is garbage, left the catalogue short, and `clean --all` deleted the data of
// the installed application it hid, with exit 0.
TEST_F(CliTest, ACatalogueReadInPartLetsNoAllDelete) {
    struct Case {
        const char* name;
        std::function<void(MacVolume&)> spoil;
        bool needsUnprivileged;
    };
    // Three ways to leave the catalogue incomplete. The last two need a folder the tool cannot
    // read, which can only be set up when the suite runs as root and drops to another user.
    const std::vector<Case> cases = {
        {"garbage Info.plist",
         [](MacVolume& vol) { vol.file("/Applications/Inst.app/Contents/Info.plist", "not a property list"); }, false},
        {"unlistable subfolder",
         [](MacVolume& vol) {
             vol.app({"/Applications/Utilities/Inst.app", "com.inst.App"});
             ::chmod(vol.host("/Applications/Utilities").c_str(), 0);
         },
         true},
        {"unlistable bundle",
         [](MacVolume& vol) {
             vol.app({"/Applications/Inst.app", "com.inst.App"});
             ::chmod(vol.host("/Applications/Inst.app").c_str(), 0);
         },
         true},
    };
    for (const auto& c : cases) {
        MacVolume vol{"ann"};
        vol.libraryFolder("Containers/com.inst.App", 10);  // the hidden application's live data
        vol.libraryFolder("Containers/com.gone.Other", 10);
        MacVolume::setModified(vol.hostHome("Library"), kLongAgo);
        c.spoil(vol);
        std::string prefix;
        if (c.needsUnprivileged) {
            if (::geteuid() != 0) continue;  // cannot make someone else's unreadable folder here
            ASSERT_EQ(std::system(("chown -R 65534:65534 '" + vol.root() + "'").c_str()), 0) << c.name;
            // This is the same unprivileged run, with its own settings folder on the volume, as in
            // CleanReportsWhatItCouldNotDelete.
            prefix = "XDG_CONFIG_HOME='" + vol.root() + "/settings' setpriv --reuid=65534 --regid=65534 --clear-groups";
        }
        const std::string args = "--root '" + vol.root() + "' --home /Users/ann";
        // Both forms must exit 1 and delete nothing, not even the unrelated remnant, because any
        // row may belong to the hidden application.
        for (const char* all : {"clean --all ", "clean --all --include-cautioned "}) {
            CliRun r = cli(all + args, prefix);
            EXPECT_EQ(r.status, 1) << c.name << ": " << all;
            EXPECT_TRUE(exists(vol.hostHome("Library/Containers/com.inst.App"))) << c.name << ": " << all;
            EXPECT_TRUE(exists(vol.hostHome("Library/Containers/com.gone.Other"))) << c.name << ": " << all;
        }
        // Named, a remnant is still the person's own choice.
        EXPECT_EQ(cli("clean com.gone.Other " + args, prefix).status, 0) << c.name;
        EXPECT_FALSE(exists(vol.hostHome("Library/Containers/com.gone.Other"))) << c.name;
        ::chmod(vol.host("/Applications/Utilities").c_str(), 0755);
        ::chmod(vol.host("/Applications/Inst.app").c_str(), 0755);
    }
}
