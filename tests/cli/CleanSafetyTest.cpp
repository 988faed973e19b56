// relikto-cli deletes only what was shown: plans read back from scan --json, items
// changed between the scan and the deletion, refused arguments, escaped names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Commands.h"
#include "cli/CliRun.h"
#include "Plan.h"
#include "Text.h"
#include "fundora/platform/ProcessContext.h"
#include "support/MacVolume.h"

using nlohmann::json;
using testsupport::cli;
using testsupport::CliRun;
using testsupport::MacVolume;

namespace {

using testsupport::exists;

class CleanSafety : public testing::Test {
protected:
    MacVolume v{"ann"};
    std::string args() const { return "--root '" + v.root() + "' --home /Users/ann"; }
    std::string container(const std::string& name) const { return v.hostHome("Library/Containers/" + name); }
    void SetUp() override {
        v.app({"/Applications/Kept.app", "com.example.Kept"});
        v.libraryFolder("Containers/com.example.Kept", 10);
        v.libraryFolder("Containers/com.example.One", 100);
        v.libraryFolder("Containers/com.example.Two", 200);
        v.libraryFolder("Caches/com.example.Three", 300);
    }
    json scan() {
        CliRun r = cli("scan --json " + args());
        EXPECT_EQ(r.status, 0);
        return json::parse(r.out);
    }
    std::string writePlan(const json& plan, const std::string& name = "plan.json") {
        const std::string file = v.root() + "/../" + name;
        std::ofstream(file) << plan.dump(2);
        planFiles_.push_back(file);
        return file;
    }
    std::vector<std::string> remnantNames(const json& doc) {
        std::vector<std::string> names;
        for (const auto& r : doc["remnants"]) names.push_back(r["name"]);
        std::sort(names.begin(), names.end());
        return names;
    }
    void TearDown() override {
        for (const auto& f : planFiles_) std::filesystem::remove(f);
    }

private:
    std::vector<std::string> planFiles_;
};

json withoutRemnant(json plan, const std::string& name) {
    auto& list = plan["remnants"];
    list.erase(std::remove_if(list.begin(), list.end(), [&](const json& r) { return r["name"] == name; }), list.end());
    return plan;
}

}  // namespace

TEST_F(CleanSafety, ScanJsonCarriesEachItemsIdentity) {
    const json doc = scan();
    ASSERT_EQ(doc["remnants"].size(), 3u);
    for (const auto& r : doc["remnants"]) {
        struct stat st {};
        ASSERT_EQ(::lstat(r["path"].get<std::string>().c_str(), &st), 0);
        EXPECT_EQ(r["identity"]["inode"], st.st_ino);
        EXPECT_EQ(r["identity"]["device"], st.st_dev);
        EXPECT_EQ(r["identity"]["kind"], "folder");
        EXPECT_TRUE(r["identity"]["created"].is_null() || r["identity"]["created"]["seconds"].is_number());
    }
}

// The review-then-apply road: a person drops a line from the plan, and exactly what
// is left in it goes.
TEST_F(CleanSafety, PlanEditedByHandDeletesExactlyWhatItLists) {
    const std::string plan = writePlan(withoutRemnant(scan(), "com.example.Two"));

    CliRun dry = cli("clean --dry-run --json --plan '" + plan + "' " + args());
    ASSERT_EQ(dry.status, 0);
    EXPECT_EQ(json::parse(dry.out)["wouldDelete"].size(), 2u);
    EXPECT_TRUE(exists(container("com.example.One")));

    CliRun r = cli("clean --json --plan '" + plan + "' " + args());
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(json::parse(r.out)["deleted"].size(), 2u);
    EXPECT_FALSE(exists(container("com.example.One")));
    EXPECT_FALSE(exists(v.hostHome("Library/Caches/com.example.Three")));
    EXPECT_TRUE(exists(container("com.example.Two")));
    EXPECT_TRUE(exists(container("com.example.Kept")));
}

// A plan that cannot be trusted as a whole deletes nothing at all.
TEST_F(CleanSafety, PlansThatDoNotHoldAreRefusedWhole) {
    const json good = scan();
    json otherRoot = good;
    otherRoot["root"] = v.root() + "/Users";
    json otherHome = good;
    otherHome["home"] = v.hostHome() + "x";
    // An installed application's container: not a remnant, whatever identity is given.
    json notRemnant = good;
    json kept = good["remnants"][0];
    kept["path"] = container("com.example.Kept");
    notRemnant["remnants"].push_back(kept);
    json otherObject = good;
    otherObject["remnants"][1]["identity"]["inode"] = good["remnants"][1]["identity"]["inode"].get<std::uint64_t>() + 1;
    json noIdentity = good;
    noIdentity["remnants"][0].erase("identity");
    json wrongType = good;
    wrongType["remnants"][0]["identity"]["inode"] = "12";
    json notAList = good;
    notAList["remnants"] = json::object();

    struct Case {
        const char* what;
        std::string contents;
    };
    const Case cases[] = {
        {"for another root", otherRoot.dump()},
        {"for another home", otherHome.dump()},
        {"naming a non-remnant", notRemnant.dump()},
        {"recording another object", otherObject.dump()},
        {"without an identity", noIdentity.dump()},
        {"with a text for an inode", wrongType.dump()},
        {"whose remnants are not a list", notAList.dump()},
        {"cut short", good.dump().substr(0, good.dump().size() / 2)},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        const std::string file = v.root() + "/../plan-case.json";
        std::ofstream(file) << c.contents;
        EXPECT_EQ(cli("clean --plan '" + file + "' " + args()).status, 2) << c.what;
        std::filesystem::remove(file);
        EXPECT_EQ(remnantNames(scan()).size(), 3u) << c.what;
    }
    EXPECT_EQ(cli("clean --plan '" + v.root() + "/../no-such-plan.json' " + args()).status, 2);
    EXPECT_TRUE(exists(container("com.example.Kept")));
}

// Deleted and made again with the same name after the plan was written (ext4 may hand
// the new folder the old inode number; the birth time still differs).
TEST_F(CleanSafety, PlanRefusesAFolderMadeAgainSinceTheScan) {
    const std::string plan = writePlan(scan());
    std::filesystem::remove_all(container("com.example.One"));
    v.libraryFolder("Containers/com.example.One", 7);
    EXPECT_EQ(cli("clean --plan '" + plan + "' " + args()).status, 2);
    EXPECT_TRUE(exists(container("com.example.One")));
    EXPECT_TRUE(exists(container("com.example.Two")));
}

// The scan that chose the items and the deletion are moments apart; what changed in
// between is left in place and reported, and the run ends with status 1.
TEST_F(CleanSafety, WhatChangedBetweenScanAndDeletionIsLeftAndReported) {
    const std::string canary = v.file("/canary/keep", "precious");
    relikto::cli::CleanOptions options;
    options.volume = {v.root(), "/Users/ann"};
    options.all = true;
    options.includeCautioned = true;  // the fixture was written just now: every row is recent
    options.json = true;
    options.beforeDeleting = [&] {
        std::filesystem::remove_all(container("com.example.One"));
        v.file(v.home() + "/Library/Containers/com.example.One/new", "someone else's");
        std::filesystem::remove_all(container("com.example.Two"));
        v.link(v.home() + "/Library/Containers/com.example.Two", v.host("/canary"));
    };
    // runClean installs the volume's process context, as the tool does at start; the
    // tests after this one must not inherit it.
    const auto before = fundora::platform::current();
    testing::internal::CaptureStdout();
    const int status = relikto::cli::runClean(options);
    fundora::platform::install(*before);
    const json out = json::parse(testing::internal::GetCapturedStdout());

    EXPECT_EQ(status, 1);
    EXPECT_TRUE(exists(container("com.example.One/new")));
    EXPECT_TRUE(exists(container("com.example.Two")));
    EXPECT_TRUE(exists(canary));
    EXPECT_FALSE(exists(v.hostHome("Library/Caches/com.example.Three")));
    ASSERT_EQ(out["failed"].size(), 2u);
    for (const auto& f : out["failed"]) EXPECT_EQ(f["reason"], "changed since the scan") << f["path"];
    EXPECT_EQ(out["deleted"].size(), 1u);
    EXPECT_EQ(out["freed"], 300);  // only what was deleted; the replacements are not counted
}

TEST_F(CleanSafety, ArgumentsThatCannotBeMeantAreRefused) {
    const std::string plan = writePlan(scan());
    const std::string refused[] = {
        "clean --all com.example.One " + args(),
        "clean --all --plan '" + plan + "' " + args(),
        "clean --plan '" + plan + "' com.example.One " + args(),
        "clean --all --root '" + v.root() + "/missing' --home /Users/ann",
        "scan --root '" + v.root() + "/missing' --home /Users/ann",
        "scan --root '" + v.file("/a-file") + "' --home /Users/ann",
    };
    for (const auto& a : refused) EXPECT_EQ(cli(a).status, 2) << a;
    EXPECT_EQ(remnantNames(scan()).size(), 3u);
}

// A relative --root: the paths its scan prints are accepted back by clean.
TEST_F(CleanSafety, AnUnknownSortIsRefusedNotTakenForSize) {
    relikto::cli::ScanOptions options;
    options.volume = {v.root(), "/Users/ann"};
    options.sort = "colour";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = relikto::cli::runScan(options);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("colour"), std::string::npos) << err;
}

TEST_F(CleanSafety, RelativeRootAcceptsThePathsItsScanPrinted) {
    const std::filesystem::path root(v.root());
    const std::string inParent = "cd '" + root.parent_path().string() + "' &&";
    const std::string relative = "--root '" + root.filename().string() + "/' --home /Users/ann";
    CliRun scanned = cli("scan --json " + relative, inParent);
    ASSERT_EQ(scanned.status, 0);
    const json doc = json::parse(scanned.out);
    std::string printed;
    for (const auto& r : doc["remnants"])
        if (r["name"] == "com.example.Two") printed = r["path"];
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(cli("clean " + relative + " '" + printed + "'", inParent).status, 0);
    EXPECT_FALSE(exists(container("com.example.Two")));
}

// An application bundle in a container folder is never offered for deletion; a folder
// whose identifier merely ends in ".app" is an ordinary remnant.
TEST_F(CleanSafety, ApplicationBundleIsNeverOffered) {
    v.file(v.home() + "/Library/Containers/Tool.app/Contents/Info.plist", "<plist/>");
    v.libraryFolder("Containers/im.riot.app", 50);
    testsupport::MacVolume::setModified(container("im.riot.app"), 1500000000);  // no caution
    EXPECT_EQ(remnantNames(scan()), (std::vector<std::string>{"com.example.One", "com.example.Three", "com.example.Two",
                                                              "im.riot.app"}));
    EXPECT_EQ(cli("clean Tool.app " + args()).status, 2);
    EXPECT_EQ(cli("clean --all " + args()).status, 0);
    EXPECT_TRUE(exists(container("Tool.app")));
    EXPECT_FALSE(exists(container("im.riot.app")));
}

// Names shown on a terminal cannot disguise themselves.
TEST(TerminalNames, ControlAndBidiCharactersAreEscaped) {
    struct Case {
        std::string name, shown;
    };
    const Case cases[] = {
        {"com.example.app", "com.example.app"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},                           // ordinary text stays
        {"a\\b", "a\\b"},                                        // nothing escaped: backslash as it is
        {"evil\xe2\x80\xaegpj.exe", "evil\\u202Egpj.exe"},      // right-to-left override
        {"x\xe2\x81\xa6y\xe2\x81\xa9", "x\\u2066y\\u2069"},     // isolates
        {"\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c", "\\u200E\\u200F\\u061C"},
        {"c1\xc2\x85\xc2\x9b", "c1\\u0085\\u009B"},              // NEL and CSI
        {"line\nbreak\ttab\rcr", "line\\nbreak\\ttab\\rcr"},
        {"esc\x1b[2Jdel\x7f", "esc\\x1B[2Jdel\\x7F"},
        {"sep\xe2\x80\xa8", "sep\\u2028"},
        {"bad\xff", "bad\\xFF"},
        {"a\\b\n", "a\\\\b\\n"},                                 // escaped name: backslash doubled
    };
    for (const auto& c : cases) EXPECT_EQ(relikto::cli::printable(c.name), c.shown) << c.shown;
}

TEST_F(CleanSafety, TableShowsDisguisingNamesEscaped) {
    v.libraryFolder("Containers/com.evil\xe2\x80\xae" "ppa.x", 1);
    CliRun table = cli("scan " + args());
    EXPECT_EQ(table.out.find("\xe2\x80\xae"), std::string::npos);
    EXPECT_NE(table.out.find("com.evil\\u202Eppa.x"), std::string::npos);
}

// A plan is read only when it is a regular file of a bounded size: a FIFO would wait
// for ever, /dev/zero would fill memory. Each is refused before a byte is read.
TEST_F(CleanSafety, PlansAreRegularFilesOfBoundedSize) {
    const std::string fifo = v.root() + "/../plan.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = writePlan(json::object(), "large-plan.json");
    std::filesystem::resize_file(large, relikto::cli::kMaxPlanBytes + 1);
    for (const std::string& plan : {fifo, std::string("/dev/zero"), large, v.root()}) {
        CliRun r = cli("clean --plan '" + plan + "' " + args(), "timeout 60");
        EXPECT_EQ(r.status, 2) << plan;  // 124 would be the timeout: it waited
    }
    std::filesystem::remove(fifo);
    EXPECT_TRUE(exists(container("com.example.One")));
    std::string error;
    EXPECT_FALSE(relikto::cli::readPlan(large, error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    EXPECT_FALSE(relikto::cli::readPlan("/dev/zero", error));
    EXPECT_EQ(error, "is not a regular file; nothing was read");
}

// One spelling names one name: a folder whose name holds the byte 0xFF and another
// literally named with the four characters "\xFF" are told apart, and a plan names
// exactly the one it lists.
TEST_F(CleanSafety, OneSpellingNamesOneName) {
    v.libraryFolder("Caches/com.bad\xff.x", 10);
    v.libraryFolder("Caches/com.bad\\xFF.x", 20);
    const json doc = scan();
    std::vector<std::string> names = remnantNames(doc);
    EXPECT_NE(std::find(names.begin(), names.end(), "com.bad\\xFF.x"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "com.bad\\\\xFF.x"), names.end());
    json plan = doc;
    auto& list = plan["remnants"];
    list.erase(std::remove_if(list.begin(), list.end(), [](const json& r) { return r["name"] != "com.bad\\xFF.x"; }),
               list.end());
    ASSERT_EQ(plan["remnants"].size(), 1u);
    CliRun r = cli("clean --plan '" + writePlan(plan) + "' " + args());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(exists(v.hostHome("Library/Caches/com.bad\xff.x")));
    EXPECT_TRUE(exists(v.hostHome("Library/Caches/com.bad\\xFF.x")));
}

TEST(JsonNames, EachSpellingReadsBackAsTheBytesItSpells) {
    using relikto::cli::escapeInvalidUtf8;
    using relikto::cli::unescapeName;
    for (const std::string name : {"plain", "caf\xc3\xa9", "bad\xff", "back\\slash", "lit\\xFF", "\\", "a\\\\b\xfe"}) {
        const std::string spelled = escapeInvalidUtf8(name);
        EXPECT_EQ(unescapeName(spelled), name) << spelled;
    }
    EXPECT_EQ(escapeInvalidUtf8("lit\\xFF"), "lit\\\\xFF");
    EXPECT_NE(escapeInvalidUtf8("lit\\xFF"), escapeInvalidUtf8("lit\xff"));
    // Not spellings of anything: a lone backslash, an unknown escape, a byte that needs none.
    for (const std::string text : {"a\\", "a\\q", "a\\x4", "a\\x41", "a\\xff"}) EXPECT_FALSE(unescapeName(text)) << text;
}
