// relikto-cli --root without --home looks at the volume's own user, never at this
// process's home: its only home, or exit 2 naming the homes to pick from with --home.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/CliRun.h"
#include "support/MacVolume.h"

namespace {

using testsupport::MacVolume;

// Standard output and standard error together, with HOME pointing at nothing useful.
testsupport::CliRun cliWithErrors(const std::string& args) {
    testsupport::CliRun r;
    // The 2>&1 merges standard error into the pipe, so the error messages the tests look for land
    // in r.out beside standard output.
    FILE* pipe = ::popen(("HOME=/nonexistent " RELIKTO_CLI " " + args + " 2>&1").c_str(), "r");
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) r.out.append(buf, n);
    const int raw = ::pclose(pipe);
    // pclose gives a wait status: the exit code is taken only when the child exited normally, and
    // a child ended by a signal gives -1, which matches no status the tests expect.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// Single quotes keep the root path as one shell word, since the command string goes through the
// shell that popen starts.
std::string quoted(const std::string& path) { return "'" + path + "'"; }

// A volume with ann as its one user: the JSON home must be ann's folder joined to the root, and
// the Caches folder of an app that is not there is the one remnant reported.
TEST(VolumeHomesCli, TheOnlyHomeOfTheVolumeIsLookedAt) {
    MacVolume v{"ann"};
    v.libraryFolder("Caches/com.example.Gone", 10);
    MacVolume::setModified(v.hostHome("Library"), 1'600'000'000);
    const auto r = testsupport::cli("scan --json --root " + quoted(v.root()), "HOME=/nonexistent");
    ASSERT_EQ(r.status, 0) << r.out;
    const auto doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["home"], v.root() + "/Users/ann");
    ASSERT_EQ(doc["remnants"].size(), 1u);
    EXPECT_EQ(doc["remnants"][0]["name"], "com.example.Gone");
}

// bo counts as a second home because his folder holds a Library, so both scan and an all-inclusive
// clean must exit 2 and list each home as its own --home line.
TEST(VolumeHomesCli, SeveralHomesAreNamedAndNothingIsDeletedUntilOneIsPicked) {
    MacVolume v{"ann"};
    v.folder("/Users/bo/Library/Caches");
    const std::string gone = v.libraryFolder("Caches/com.example.Gone", 10);
    MacVolume::setModified(v.hostHome("Library"), 1'600'000'000);
    for (const std::string command : {"scan", "clean --all --include-cautioned"}) {
        const auto r = cliWithErrors(command + " --root " + quoted(v.root()));
        EXPECT_EQ(r.status, 2) << command;
        EXPECT_NE(r.out.find("--home /Users/ann\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("--home /Users/bo\n"), std::string::npos) << r.out;
    }
    // The refused clean ran on this same volume, so the remnant must still be there.
    EXPECT_TRUE(testsupport::exists(gone));
    // The picked home is given as a volume path, and the JSON reports it joined to the root.
    const auto picked = testsupport::cli("scan --json --home /Users/bo --root " + quoted(v.root()));
    ASSERT_EQ(picked.status, 0);
    EXPECT_EQ(nlohmann::json::parse(picked.out)["home"], v.root() + "/Users/bo");
}

// Users/Shared holds a Library, yet the volume is still refused with this reason, so Shared is not
// taken as a home.
TEST(VolumeHomesCli, AVolumeWithoutAHomeIsRefusedWithTheReason) {
    testsupport::TempDir plain;
    testsupport::makeFolders(plain.path() + "/Users/Shared/Library");
    const auto r = cliWithErrors("scan --root " + quoted(plain.path()));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("holds no Mac volume: no folder in its Users folder holds a Library"), std::string::npos)
        << r.out;
}

}  // namespace

namespace {

// Without Applications the installed apps cannot be told from gone ones: scan still exits 0 but
// cautions the row, and clean --all exits 1 and keeps the folder, with or without
// --include-cautioned.
TEST(VolumeHomesCli, WithoutAnApplicationsFolderEveryRowIsCautionedAndAllDeletesNothing) {
    MacVolume v{"ann"};
    std::filesystem::remove(v.host("/Applications"));
    const std::string gone = v.libraryFolder("Caches/com.example.Gone", 10);
    MacVolume::setModified(v.hostHome("Library"), 1'600'000'000);
    const auto scan = testsupport::cli("scan --json --root " + quoted(v.root()));
    ASSERT_EQ(scan.status, 0);
    const auto rows = nlohmann::json::parse(scan.out)["remnants"];
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0]["caution"].get<std::string>().find("No applications folder on this volume"), std::string::npos);
    for (const std::string command : {"clean --all", "clean --all --include-cautioned"}) {
        const auto r = cliWithErrors(command + " --root " + quoted(v.root()));
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_NE(r.out.find("no applications folder on this volume"), std::string::npos) << r.out;
        EXPECT_TRUE(testsupport::exists(gone)) << command;
    }
    // Named by itself, a row is still deleted.
    EXPECT_EQ(testsupport::cli("clean com.example.Gone --root " + quoted(v.root())).status, 0);
    EXPECT_FALSE(testsupport::exists(gone));
}

}  // namespace
