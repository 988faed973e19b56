// relikto-cli on this computer: the Flatpak leftovers of a fixture home, with the
// installations named by the environment as Flatpak itself names them.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "support/ChildProcess.h"
#include "cli/CliRun.h"
#include "support/FlatpakHome.h"

using testsupport::cli;
using testsupport::exists;
using testsupport::FlatpakHome;

namespace {

// Fixture with applications in three deployment states plus data for a fourth id that has no
// application at all; each id gets 4000 of data and the same modification time.
class ThisComputerCli : public testing::Test {
protected:
    FlatpakHome h;
    void SetUp() override {
        h.app(h.systemDir(), "org.example.Installed");
        // Installed sits in the system installation, Mine in the user one deployed activeOnly, and
        // Removed has Deployment::none; the scan below expects only Removed and com.example.Game
        // as remnants, so activeOnly counts as installed and none does not.
        h.app(h.userDir(), "org.example.Mine", FlatpakHome::Deployment::activeOnly);
        h.app(h.systemDir(), "org.example.Removed", FlatpakHome::Deployment::none);
        for (const char* id : {"org.example.Installed", "org.example.Mine", "org.example.Removed", "com.example.Game"})
            testsupport::MacVolume::setModified(h.data(id, 4000), 1'600'000'000);
    }
    // The environment of the home's own user.
    std::string env() const {
        // FLATPAK_USER_DIR is set empty while HOME and the other Flatpak variables point into the
        // fixture.
        return "HOME='" + h.home() + "' FLATPAK_SYSTEM_DIR='" + h.systemDir() + "' FLATPAK_CONFIG_DIR='" +
               h.configDir() + "' XDG_RUNTIME_DIR='" + h.runtimeDir() + "' FLATPAK_USER_DIR= ";
    }
};

}  // namespace

TEST_F(ThisComputerCli, ScanListsTheDataOfRemovedApplications) {
    auto r = cli("scan --this-computer --json", env());
    ASSERT_EQ(r.status, 0) << r.out;
    const auto out = nlohmann::json::parse(r.out);
    EXPECT_EQ(out["source"], "this-computer");
    EXPECT_EQ(out["root"], "/");
    EXPECT_EQ(out["home"], h.home());
    // On a writable home readOnly is null; the read-only mount test below expects a message here.
    EXPECT_TRUE(out["readOnly"].is_null());
    std::vector<std::string> names;
    for (const auto& row : out["remnants"]) {
        names.push_back(row["name"]);
        EXPECT_EQ(row["kind"], "flatpak");
        // Each reason repeats the row's own id.
        EXPECT_EQ(row["reason"], "No installed Flatpak application has the id " + row["name"].get<std::string>());
    }
    // The order of remnants is not asserted, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"com.example.Game", "org.example.Removed"}));

    // Another user's home, named with --home: that home's installation, not this process's.
    auto theirs = cli("scan --this-computer --json --home '" + h.home() + "/'", env() + " HOME=/nonexistent");
    ASSERT_EQ(theirs.status, 0);
    EXPECT_EQ(nlohmann::json::parse(theirs.out)["remnants"].size(), 2u);
}

TEST_F(ThisComputerCli, CleanDeletesWhatItIsToldAndRefusesTheRest) {
    // One installed id in the list refuses the whole command with status 2, so the real remnant
    // named beside it stays too.
    auto refused = cli("clean --this-computer org.example.Installed com.example.Game", env());
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(exists(h.appData("com.example.Game")));
    // --root combined with --this-computer is refused the same way.
    EXPECT_EQ(cli("clean --this-computer --root /tmp com.example.Game", env()).status, 2);
    EXPECT_TRUE(exists(h.appData("com.example.Game")));

    auto r = cli("clean --this-computer --json com.example.Game", env());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(exists(h.appData("com.example.Game")));
    EXPECT_TRUE(exists(h.appData("org.example.Removed")));
    EXPECT_TRUE(exists(h.appData("org.example.Installed")));
    // Only org.example.Removed is left of the two remnants.
    EXPECT_EQ(nlohmann::json::parse(r.out)["remainingRemnants"], 1);
}

TEST_F(ThisComputerCli, APlanFromAScanDeletesExactlyItsRows) {
    auto scan = cli("scan --this-computer --json", env());
    ASSERT_EQ(scan.status, 0);
    auto plan = nlohmann::json::parse(scan.out);
    auto& rows = plan["remnants"];
    // The plan is the scan's own JSON cut down to the Removed row, so its shape is exactly what
    // the scan produced.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const auto& row) { return row["name"] != "org.example.Removed"; }),
               rows.end());
    ASSERT_EQ(rows.size(), 1u);
    const std::string file = h.root() + "/plan.json";
    std::ofstream(file) << plan.dump();
    auto r = cli("clean --this-computer --plan '" + file + "'", env());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(exists(h.appData("org.example.Removed")));
    // Game was in the scan but not in the plan, so it stays.
    EXPECT_TRUE(exists(h.appData("com.example.Game")));
}

// A home bound read-only: the scan says so before anything is chosen, and clean deletes
// nothing and says why.
TEST_F(ThisComputerCli, AReadOnlyMountIsSaidUpFrontAndRefusesDeletion) {
    const std::string home = h.home();
    const std::string environment = env();
    // Runs in a child process so the private mount namespace and the read-only bind never reach
    // the test process; each nonzero return marks which check failed, and 77 means the mount could
    // not be set up.
    auto status = testsupport::runInChild([&] {
        if (!testsupport::enterPrivateMounts()) return 77;
        // The home is first bound onto itself and then that bind is remounted read-only, since a
        // bind mount takes MS_RDONLY only through a remount.
        if (::mount(home.c_str(), home.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, home.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return 77;
        auto scan = cli("scan --this-computer --json", environment);
        if (scan.status != 0) return 1;
        const auto out = nlohmann::json::parse(scan.out);
        if (out["readOnly"] != "Nothing can be deleted here: " + home + " is on a file system mounted read-only")
            return 2;
        // Both remnants are still listed although none can be deleted.
        if (out["remnants"].size() != 2) return 3;
        auto table = cli("scan --this-computer", environment);
        // rfind at position 0 checks the table output starts with the warning, before any row.
        if (table.out.rfind("Nothing can be deleted here: ", 0) != 0) return 4;
        if (cli("clean --this-computer --all", environment).status != 2) return 5;
        // The dry run deletes nothing, so it still succeeds where the real clean returns 2.
        if (cli("clean --this-computer --dry-run --all", environment).status != 0) return 6;
        return 0;
    });
    ASSERT_TRUE(status.has_value());
    if (*status == 77) GTEST_SKIP() << "this machine does not allow a private read-only bind mount";
    EXPECT_EQ(*status, 0);
    // After the child has finished, the data is still on disk, so nothing was deleted under the
    // read-only bind.
    EXPECT_TRUE(exists(h.appData("com.example.Game") + "/data/payload.bin"));
    EXPECT_TRUE(exists(h.appData("org.example.Removed")));
}

namespace {

// Runs relikto-cli with standard error captured into `err`.
testsupport::CliRun cliWithErrors(const std::string& args, const std::string& prefix, std::string& err,
                                  const std::string& scratch) {
    // The shell redirects standard error into this file, since popen reads only standard output.
    const std::string file = scratch + "/stderr.txt";
    testsupport::CliRun r;
    // RELIKTO_CLI is pasted beside the string literal, so the command is the prefix assignments,
    // the binary, the arguments, then the redirection.
    FILE* pipe = ::popen((prefix + " " RELIKTO_CLI " " + args + " 2>'" + file + "'").c_str(), "r");
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) r.out.append(buffer, n);
    const int raw = ::pclose(pipe);
    // Status is -1 when the child did not exit normally, for instance when a signal ended it.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(file);
    // err is assigned rather than appended, so each call's checks see only that run's standard
    // error.
    err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

}  // namespace

// ~/.var/app, or ~/.var, a link to a folder outside the home: nothing there is listed,
// offered or deleted, and the refusal is said.
TEST_F(ThisComputerCli, ALinkOnTheWayToTheListedFolderListsNothing) {
    // Two layouts: only ~/.var/app is a link, or ~/.var itself is; each gets a fresh FlatpakHome.
    for (const std::string linked : {"/.var/app", "/.var"}) {
        FlatpakHome home;
        const std::string outside = home.root() + "/outside";
        testsupport::writeFile(outside + "/app/org.example.Outside/data/payload.bin", "outside");
        testsupport::writeFile(outside + "/org.example.Outside/data/payload.bin", "outside");
        std::filesystem::remove_all(home.home() + linked);
        std::filesystem::create_directory_symlink(linked == "/.var" ? outside : outside + "/app", home.home() + linked);
        // HOME points nowhere; the home reaches the CLI only through --home.
        const std::string environment = "HOME=/nonexistent FLATPAK_SYSTEM_DIR='" + home.systemDir() +
                                        "' FLATPAK_CONFIG_DIR='" + home.configDir() + "' FLATPAK_USER_DIR= ";
        std::string err;
        auto scan = cliWithErrors("scan --this-computer --json --home '" + home.home() + "'", environment, err,
                                  home.root());
        ASSERT_EQ(scan.status, 0) << linked;
        EXPECT_TRUE(nlohmann::json::parse(scan.out)["remnants"].empty()) << linked;
        // In both layouts the message names ~/.var/app, the folder that is a link itself or is
        // reached through one.
        EXPECT_NE(err.find("Not listed: \"" + home.home() + "/.var/app\" is a symbolic link or is reached through one"),
                  std::string::npos)
            << linked << ": " << err;
        // Even --all with --include-cautioned exits 0 and touches nothing behind the link.
        auto clean = cliWithErrors("clean --this-computer --all --include-cautioned --home '" + home.home() + "'",
                                   environment, err, home.root());
        EXPECT_EQ(clean.status, 0) << linked;
        EXPECT_TRUE(exists(outside + "/app/org.example.Outside/data/payload.bin")) << linked;
        EXPECT_TRUE(exists(outside + "/org.example.Outside/data/payload.bin")) << linked;
    }
}

// An installation that cannot be read may hold any application: every row is cautioned,
// the installation is named, and "all" deletes none of them.
TEST_F(ThisComputerCli, AnInstallationThatCannotBeReadCautionsEveryRow) {
    // The extra installation is registered and its folder then removed, so it cannot be read.
    h.extraInstallation("sdcard", h.root() + "/sdcard");
    std::filesystem::remove(h.root() + "/sdcard");
    std::string err;
    auto scan = cliWithErrors("scan --this-computer --json", env(), err, h.root());
    ASSERT_EQ(scan.status, 0) << err;
    const auto out = nlohmann::json::parse(scan.out);
    ASSERT_EQ(out["unreadableInstallations"].size(), 1u);
    EXPECT_EQ(out["unreadableInstallations"][0]["name"], "sdcard");
    EXPECT_EQ(out["unreadableInstallations"][0]["path"], h.root() + "/sdcard");
    ASSERT_EQ(out["remnants"].size(), 2u);
    for (const auto& row : out["remnants"])
        EXPECT_NE(row["caution"].get<std::string>().find("A Flatpak installation could not be read"),
                  std::string::npos);
    EXPECT_NE(err.find("1 Flatpak installation could not be read"), std::string::npos) << err;
    // Standard error names the path, the installation's name in parentheses, and why it failed.
    EXPECT_NE(err.find(h.root() + "/sdcard (sdcard): not found"), std::string::npos) << err;

    // "All" decides nothing while the catalogue is read in part, --include-cautioned too.
    for (const char* all : {"clean --this-computer --all --json", "clean --this-computer --all --include-cautioned --json"}) {
        auto clean = cliWithErrors(all, env(), err, h.root());
        // Status 1 while both rows stay on disk: --all declines to pick rows.
        EXPECT_EQ(clean.status, 1) << all;
        EXPECT_NE(err.find("--all deletes nothing"), std::string::npos) << err;
        EXPECT_TRUE(exists(h.appData("com.example.Game") + "/data/payload.bin")) << all;
        EXPECT_TRUE(exists(h.appData("org.example.Removed") + "/data/payload.bin")) << all;
    }
    // Named, a row is the person's own choice.
    EXPECT_EQ(cliWithErrors("clean --this-computer org.example.Removed", env(), err, h.root()).status, 0) << err;
    EXPECT_FALSE(exists(h.appData("org.example.Removed") + "/data/payload.bin"));
}
