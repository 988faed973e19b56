#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "fundora/flatpak/FlatpakCatalogue.h"
#include "fundora/flatpak/KeyFile.h"
#include "fundora/flatpak/RunningFlatpaks.h"
#include "support/ChildProcess.h"
#include "support/FlatpakHome.h"

using fundora::flatpak::FlatpakCatalogue;
using fundora::flatpak::FlatpakInstallation;
using fundora::flatpak::KeyFile;
using fundora::flatpak::RunningFlatpaks;
using testsupport::FlatpakHome;
namespace fsys = std::filesystem;

namespace {

std::vector<std::string> installedIds() {
    std::vector<std::string> ids;
    for (const auto& app : FlatpakCatalogue::installedApps()) ids.push_back(app.installation + ":" + app.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

TEST(FlatpakCatalogue, EveryInstallationAndEveryKindOfDeployment) {
    FlatpakHome h;
    h.app(h.systemDir(), "org.example.System");
    h.app(h.systemDir(), "org.example.ActiveOnly", FlatpakHome::Deployment::activeOnly);
    h.app(h.systemDir(), "org.example.Removed", FlatpakHome::Deployment::none);
    h.app(h.userDir(), "org.example.User");
    h.app(h.userDir(), "org.example.UserRemoved", FlatpakHome::Deployment::none);
    h.extraInstallation("sdcard", h.root() + "/sdcard");
    h.app(h.root() + "/sdcard", "org.example.Extra", FlatpakHome::Deployment::activeOnly);
    // An installation named in a file that is not a .conf, or without a Path, adds nothing.
    testsupport::writeFile(h.configDir() + "/installations.d/other.conf.bak",
                           "[Installation \"bak\"]\nPath=" + h.root() + "/bak\n");
    testsupport::writeFile(h.configDir() + "/installations.d/nopath.conf", "[Installation \"nopath\"]\nName=x\n");
    h.app(h.root() + "/bak", "org.example.Bak");
    // Hidden entries of app/ are not applications.
    h.app(h.systemDir(), ".removed-org.example.Hidden");
    auto guard = h.install();

    EXPECT_EQ(installedIds(), (std::vector<std::string>{"default:org.example.ActiveOnly", "default:org.example.System",
                                                        "sdcard:org.example.Extra", "user:org.example.User"}));
    const auto all = FlatpakCatalogue::installations();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].path, h.userDir());
    EXPECT_EQ(all[2].kind, FlatpakInstallation::Kind::extra);
}

TEST(FlatpakCatalogue, LinksNeverLeadOutOfAnApplicationsFolder) {
    FlatpakHome h;
    const std::string elsewhere = h.root() + "/elsewhere";
    const std::string deployed = h.app(elsewhere, "org.example.Real");  // a deployed app outside
    // app/<id> a link to a deployed application's folder elsewhere.
    fsys::create_directories(h.systemDir() + "/app");
    fsys::create_directory_symlink(deployed, h.systemDir() + "/app/org.example.LinkedFolder");
    // current: an absolute link to a deployed branch elsewhere.
    fsys::create_directories(h.systemDir() + "/app/org.example.AbsoluteCurrent");
    fsys::create_directory_symlink(deployed + "/x86_64/stable", h.systemDir() + "/app/org.example.AbsoluteCurrent/current");
    // active: climbing out with "..", to the deployed commit elsewhere.
    const std::string branch = h.systemDir() + "/app/org.example.Climbing/x86_64/stable";
    fsys::create_directories(branch);
    const std::string up = "../../../../../elsewhere/app/org.example.Real/x86_64/stable/active";
    ASSERT_TRUE(fsys::is_directory(branch + "/" + up));  // a plain resolver would find it
    fsys::create_directory_symlink(up, branch + "/active");
    // The whole app/ folder of the user installation a link to the one elsewhere.
    fsys::create_directories(h.userDir());
    fsys::create_directory_symlink(elsewhere + "/app", h.userDir() + "/app");
    auto guard = h.install();

    EXPECT_EQ(installedIds(), std::vector<std::string>{});
    // The installation path itself is configuration: followed as it stands.
    EXPECT_EQ(FlatpakCatalogue::deployedApps(elsewhere), std::vector<std::string>{"org.example.Real"});
}

TEST(FlatpakCatalogue, ADanglingCurrentIsNotADeployment) {
    FlatpakHome h;
    const std::string folder = h.app(h.systemDir(), "org.example.Half", FlatpakHome::Deployment::none);
    fsys::create_directory_symlink("x86_64/gone", folder + "/current");
    auto guard = h.install();
    EXPECT_EQ(installedIds(), std::vector<std::string>{});
}

TEST(FlatpakCatalogue, InstallationConfigGroupsAndKeys) {
    const auto found = FlatpakCatalogue::parseInstallationConfig(
        "# extra places\n[Installation \"sd card\"]\nPath = /media/sd \nDisplayName=SD\n\n"
        "[Installation \"relative\"]\nPath=media/x\n[Remote \"r\"]\nPath=/not/an/installation\n"
        "[Installation \"b\"]\nPath=/b\\sc\n");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "sd card");
    EXPECT_EQ(found[0].path, "/media/sd");
    EXPECT_EQ(found[1].path, "/b c");
}

TEST(FlatpakCatalogue, KeyFileKeepsTheFirstGroupOfAName) {
    const auto file = KeyFile::parse("k=before any group\n[A]\nname=one\n[B]\nname=two\n[A]\nname=three\r\n");
    EXPECT_EQ(file.value("A", "name"), "one");
    EXPECT_EQ(file.value("B", "name"), "two");
    EXPECT_EQ(file.value("C", "name"), std::nullopt);
    EXPECT_EQ(file.groups(), (std::vector<std::string>{"A", "B", "A"}));
}

TEST(FlatpakCatalogue, RunningInstancesNameTheirApplications) {
    FlatpakHome h;
    h.instance("111", "org.example.Running");
    h.instance("222", "org.example.Running");
    h.instance("333", "org.example.Other");
    // An instance whose process has ended is not running (pid 0x7ffffffe: none).
    const std::string ended = h.instance("444", "org.example.Ended");
    testsupport::writeFile(ended + "/pid", "2147483646\n");
    // A link in place of an instance folder, or of its info file, is not read.
    const std::string outside = h.instance("555", "org.example.ViaLink");
    fsys::rename(outside, h.root() + "/outside-instance");
    fsys::create_directory_symlink(h.root() + "/outside-instance", outside);
    const std::string linked = h.runtimeDir() + "/.flatpak/666";
    fsys::create_directories(linked);
    fsys::create_symlink(h.root() + "/outside-instance/info", linked + "/info");
    auto ids = RunningFlatpaks::ids(h.runtimeDir());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"org.example.Other", "org.example.Running"}));
}

TEST(FlatpakCatalogue, ThisComputerTakesItsPlacesFromTheEnvironment) {
    struct Variable {
        const char* name;
        std::optional<std::string> saved;
    };
    std::vector<Variable> variables{{"FLATPAK_SYSTEM_DIR"}, {"FLATPAK_USER_DIR"}, {"FLATPAK_CONFIG_DIR"},
                                    {"XDG_RUNTIME_DIR"}};
    for (auto& v : variables)
        if (const char* value = std::getenv(v.name)) v.saved = value;
    ::setenv("FLATPAK_SYSTEM_DIR", "/s", 1);
    ::setenv("FLATPAK_USER_DIR", "/u", 1);
    ::setenv("FLATPAK_CONFIG_DIR", "/c", 1);
    ::setenv("XDG_RUNTIME_DIR", "/r", 1);
    const auto mine = fundora::platform::ProcessContext::thisComputer();
    testsupport::TempDir other;
    const auto theirs = fundora::platform::ProcessContext::thisComputer(other.path() + "/");
    for (auto& v : variables)
        if (v.saved) ::setenv(v.name, v.saved->c_str(), 1);
        else ::unsetenv(v.name);

    EXPECT_EQ(mine.source, fundora::platform::Source::thisComputer);
    EXPECT_EQ(mine.volumeRoot, "/");
    EXPECT_EQ(mine.flatpak.systemDir, "/s");
    EXPECT_EQ(mine.flatpak.userDir, "/u");
    EXPECT_EQ(mine.flatpak.configDir, "/c");
    EXPECT_EQ(mine.flatpak.runtimeDir, "/r");
    // Another user's home: the variables describe this process's user, not theirs.
    EXPECT_EQ(theirs.processHome, other.path());
    EXPECT_EQ(theirs.flatpak.systemDir, "/s");
    EXPECT_EQ(theirs.flatpak.userDir, std::nullopt);
    EXPECT_EQ(theirs.flatpak.runtimeDir, "/run/user/" + std::to_string(::getuid()));
}

// Flatpak deploys with `current` alone as well: app/<id>/current leading to the
// deployed commit, no `active` anywhere.
TEST(FlatpakCatalogue, CurrentAloneIsADeployment) {
    FlatpakHome h;
    h.app(h.systemDir(), "org.example.CurrentOnly", FlatpakHome::Deployment::currentOnly);
    auto guard = h.install();
    EXPECT_EQ(installedIds(), std::vector<std::string>{"default:org.example.CurrentOnly"});
}

namespace {

std::vector<std::string> unreadableNames(const fundora::flatpak::CatalogueReading& reading) {
    std::vector<std::string> names;
    for (const auto& u : reading.unreadable) names.push_back(u.name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// What cannot be read is never "nothing installed": each installation, and each
// configuration file, that could not be read is named with its reason.
TEST(FlatpakCatalogue, WhatCannotBeReadIsNamedNotTakenForNothing) {
    FlatpakHome h;
    h.app(h.systemDir(), "org.example.System");
    // An extra installation on a disk that is not connected.
    h.extraInstallation("sdcard", h.root() + "/sdcard");
    fsys::remove(h.root() + "/sdcard");
    // A configuration file too large to be one, one that is a FIFO (must not block),
    // and one whose link leads nowhere.
    testsupport::writeFile(h.configDir() + "/installations.d/huge.conf",
                           "[Installation \"huge\"]\nPath=/x\n" + std::string(FlatpakCatalogue::kMaxConfigBytes, '#'));
    ASSERT_EQ(::mkfifo((h.configDir() + "/installations.d/fifo.conf").c_str(), 0600), 0);
    fsys::create_symlink(h.root() + "/gone.conf", h.configDir() + "/installations.d/dangling.conf");
    // The user installation's app/ a file: what it holds cannot be known.
    testsupport::writeFile(h.userDir() + "/app", "");
    auto guard = h.install();

    const auto reading = FlatpakCatalogue::read();
    ASSERT_EQ(reading.apps.size(), 1u);
    EXPECT_EQ(reading.apps[0].id, "org.example.System");
    EXPECT_EQ(unreadableNames(reading),
              (std::vector<std::string>{"dangling.conf", "fifo.conf", "huge.conf", "sdcard", "user"}));
    for (const auto& u : reading.unreadable) {
        EXPECT_FALSE(u.reason.empty()) << u.name;
        if (u.name == "sdcard") {
            EXPECT_EQ(u.path, h.root() + "/sdcard");
        } else if (u.name == "huge.conf") {
            EXPECT_NE(u.reason.find("larger than"), std::string::npos);
        } else if (u.name == "fifo.conf") {
            EXPECT_EQ(u.reason, "not a regular file");
        }
    }

    // Nothing missing that may be missing: no system folder, no user installation, no
    // installations.d, an installation holding runtimes only.
    FlatpakHome bare;
    fsys::remove_all(bare.systemDir());
    fsys::remove_all(bare.configDir());
    fsys::create_directories(bare.userDir() + "/runtime");
    auto bareGuard = bare.install();
    EXPECT_TRUE(FlatpakCatalogue::read().unreadable.empty());
}

// A system installation this user may not read (as an unprivileged user, so that the
// permission holds even when the tests run as root).
TEST(FlatpakCatalogue, AnInstallationThisUserCannotReadIsNamed) {
    FlatpakHome h;
    testsupport::TempDir locked;  // owned by whoever runs the tests, mode 0700
    const std::string system = locked.path() + "/flatpak";
    h.app(system, "org.example.Hidden");
    ASSERT_EQ(::chmod(locked.path().c_str(), 0700), 0);
    auto context = h.context();
    context.flatpak.systemDir = system;
    auto status = testsupport::runUnprivileged(h.root(), [&] {
        if (::access(system.c_str(), R_OK) == 0) return 77;  // this user can read it after all
        testsupport::ContextGuard guard(context);
        const auto reading = FlatpakCatalogue::read();
        if (reading.unreadable.size() != 1) return 1;
        if (reading.unreadable[0].name != "default" || reading.unreadable[0].path != system) return 2;
        return reading.unreadable[0].reason == std::strerror(EACCES) ? 0 : 3;
    });
    ASSERT_TRUE(status.has_value());
    if (*status == 77) GTEST_SKIP() << "the locked folder is readable to the unprivileged user";
    EXPECT_EQ(*status, 0);
}
