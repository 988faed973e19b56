// The files Relikto keeps with its settings are input like any other: one that is no
// regular file, or too large, is refused at once with exit status 2, never waited on
// or read whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "cli/CliRun.h"
#include "support/MacVolume.h"

using testsupport::cli;
using testsupport::exists;

TEST(StoredFilesCli, AnUndoRecordThatIsNoSmallRegularFileIsRefused) {
    testsupport::TempDir config;
    const std::string path = config.path() + "/relikto/last-trash-run";
    testsupport::makeFolders(config.path() + "/relikto");
    struct Kind {
        const char* name;
        std::function<void()> make;
    };
    const Kind kinds[] = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"link to /dev/zero", [&] { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); }},
        {"over 16 MiB",
         [&] {
             testsupport::writeFile(path, "relikto-trash-run 1\n");
             ASSERT_EQ(::truncate(path.c_str(), (16 << 20) + 1), 0);
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::filesystem::remove_all(path);
        kind.make();
        EXPECT_EQ(cli("undo", "XDG_CONFIG_HOME='" + config.path() + "'").status, 2);
        EXPECT_TRUE(exists(path)) << "left as it was";
    }
}
