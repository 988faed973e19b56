// With Debian's flatpak: a tiny runtime (a shell from this machine) and an application
// are exported to a local repository, installed offline into a scratch user
// installation, run once (which makes its ~/.var/app folder) and uninstalled; then
// relikto-cli finds the folder and deletes it, and flatpak still works.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/CliRun.h"
#include "support/MacVolume.h"

using testsupport::cli;
namespace fsys = std::filesystem;

namespace {

bool haveFlatpak() { return std::system("command -v flatpak >/dev/null 2>&1") == 0; }

class FlatpakEndToEnd : public testing::Test {
protected:
    testsupport::TempDir dir;
    std::string home() const { return dir.path() + "/home"; }
    std::string appData() const { return home() + "/.var/app/org.relikto.Hello"; }
    // Everything flatpak and relikto-cli see of this machine: the scratch home, a
    // scratch system installation and configuration, a runtime folder of their own.
    std::string env() const {
        return "env -u FLATPAK_USER_DIR HOME='" + home() + "' FLATPAK_SYSTEM_DIR='" + dir.path() +
               "/system' FLATPAK_CONFIG_DIR='" + dir.path() + "/etc' XDG_RUNTIME_DIR='" + dir.path() + "/run' ";
    }
    int run(const std::string& command) const {
        return std::system((env() + "sh -c '" + command + "' >'" + dir.path() + "/log' 2>&1").c_str());
    }
    std::string log() const {
        std::string text;
        if (FILE* f = std::fopen((dir.path() + "/log").c_str(), "r")) {
            char buffer[4096];
            while (std::size_t n = std::fread(buffer, 1, sizeof buffer, f)) text.append(buffer, n);
            std::fclose(f);
        }
        return text;
    }
};

}  // namespace

TEST_F(FlatpakEndToEnd, TheDataOfAnUninstalledApplicationIsFoundAndDeleted) {
    if (!haveFlatpak()) GTEST_SKIP() << "flatpak is not installed (scripts/setup installs it)";
    const std::string d = dir.path();
    fsys::create_directories(home());
    fsys::create_directories(d + "/run");
    ::chmod((d + "/run").c_str(), 0700);
    testsupport::writeFile(d + "/rt/metadata",
                           "[Runtime]\nname=org.relikto.Platform\nruntime=org.relikto.Platform/x86_64/master\n"
                           "sdk=org.relikto.Platform/x86_64/master\n");
    testsupport::makeFolders(d + "/rt/files");
    testsupport::makeFolders(d + "/rt/usr/bin");
    fsys::copy_file("/bin/sh", d + "/rt/usr/bin/sh");
    testsupport::writeFile(d + "/app/metadata",
                           "[Application]\nname=org.relikto.Hello\nruntime=org.relikto.Platform/x86_64/master\n"
                           "sdk=org.relikto.Platform/x86_64/master\ncommand=hello\n");
    testsupport::writeFile(d + "/app/files/bin/hello", "#!/bin/sh\necho hello\n");
    testsupport::makeFolders(d + "/app/export");
    const std::string repo = "file://" + d + "/repo";
    ASSERT_EQ(run("flatpak build-export --runtime " + d + "/repo " + d + "/rt master && flatpak build-export " + d +
                  "/repo " + d + "/app master && flatpak --user remote-add --no-gpg-verify local " + repo +
                  " && flatpak --user install -y --noninteractive local org.relikto.Hello"),
              0)
        << log();
    // Running makes the application's data folder; where the sandbox cannot start here,
    // the folder is made as the run would have made it.
    run("timeout 60 flatpak --user run org.relikto.Hello");
    testsupport::writeFile(appData() + "/config/settings", "kept by the application");

    // Installed: its data is not offered.
    auto installed = cli("scan --this-computer --json", env());
    ASSERT_EQ(installed.status, 0);
    EXPECT_TRUE(nlohmann::json::parse(installed.out)["remnants"].empty()) << installed.out;

    ASSERT_EQ(run("flatpak --user uninstall -y --noninteractive org.relikto.Hello"), 0) << log();
    ASSERT_TRUE(fsys::exists(appData())) << "flatpak uninstall leaves the data";
    auto scan = cli("scan --this-computer --json", env());
    ASSERT_EQ(scan.status, 0);
    const auto rows = nlohmann::json::parse(scan.out)["remnants"];
    ASSERT_EQ(rows.size(), 1u) << scan.out;
    EXPECT_EQ(rows[0]["path"], appData());

    auto clean = cli("clean --this-computer org.relikto.Hello", env());
    EXPECT_EQ(clean.status, 0) << clean.out;
    EXPECT_FALSE(fsys::exists(appData()));
    ASSERT_EQ(run("flatpak --user list --runtime | grep -q org.relikto.Platform && flatpak --user install -y "
                  "--noninteractive local org.relikto.Hello"),
              0)
        << log();
}
