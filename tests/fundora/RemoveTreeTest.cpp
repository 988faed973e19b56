/*
 * Checks fs::removeTree on trees that are hard to delete. Links inside the tree and at its root go
 * as links, leaving their targets. Names with odd bytes go. Folders swapped for links during the
 * walk never lead outside the tree. Permission failures are recorded while the rest is deleted. A
 * 3000-level tree is handled under a small descriptor limit, and a file system mounted inside is
 * left untouched. Cases that need a changed process run in a child through testsupport. These are
 * a lowered descriptor limit, an unprivileged user, chroot, or a private mount namespace.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "fundora/Path.h"
#include "fundora/fs/FolderSize.h"
#include "fundora/fs/RemoveTree.h"
#include "fundora/fs/UniqueFd.h"
#include "fundora/platform/ProcessContext.h"
#include "support/ChildProcess.h"
#include "support/MacVolume.h"

using fundora::Path;
using fundora::Url;
using fundora::fs::removeTree;
using testsupport::MacVolume;

namespace {
bool exists(const std::string& p) {
    // lstat is used so that a link counts as present even when its target is missing.
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}
}  // namespace

TEST(RemoveTree, LinksAreRemovedAsLinksAndTargetsSurvive) {
    MacVolume v;
    std::string canary = v.file("/canary/keep", "precious");
    v.file("/t/a/file");
    v.link("/t/a/to-canary-folder", v.host("/canary"));
    v.link("/t/to-canary-file", canary);
    v.file("/t/-dash", "x");
    v.file("/t/new\nline", "x");
    v.file("/t/" + std::string(255, 'z'), "x");
    v.file("/t/\xff\xfe", "x");

    // Odd names and links at two depths all go with no failure, and neither link's target is
    // touched.
    auto report = removeTree(v.host("/t"));
    EXPECT_TRUE(report.gone);
    EXPECT_EQ(report.failureCount, 0u);
    EXPECT_TRUE(exists(canary));

    // A link given as the root is removed as a link.
    std::string rootLink = v.link("/root-link", v.host("/canary"));
    EXPECT_TRUE(removeTree(rootLink).gone);
    // The link is already gone here, so either answer is accepted. What matters is that the
    // trailing slash never reaches through to the canary.
    EXPECT_TRUE(removeTree(rootLink + "/").gone || !exists(rootLink));
    EXPECT_TRUE(exists(canary));
}

TEST(RemoveTree, MissingPathIsReportedAndAnsweredTrue) {
    MacVolume v;
    testing::internal::CaptureStdout();
    // A path that never existed still answers true, and the printed message names it.
    EXPECT_TRUE(Path::remove(Url(v.host("/never-was"))));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("never-was"), std::string::npos);
}

TEST(RemoveTree, SurvivesFoldersSwappedForLinksDuringTheWalk) {
    MacVolume v;
    std::string canary = v.folder("/canary");
    for (int i = 0; i < 20; ++i) v.file("/canary/c" + std::to_string(i), "keep");

    // Twenty rounds of fresh trees give the concurrent renames many chances to land while the walk
    // is inside a folder.
    for (int round = 0; round < 20; ++round) {
        const std::string t = "/t" + std::to_string(round);
        for (int i = 0; i < 40; ++i)
            for (int j = 0; j < 5; ++j) v.file(t + "/d" + std::to_string(i) + "/f" + std::to_string(j), "x");
        std::atomic<bool> stop{false};
        // Repeatedly replaces folders of the tree by links to the canary.
        std::thread attacker([&] {
            int i = 0;
            while (!stop.load()) {
                // The loop cycles through the 40 folders. Each successful rename is followed by a
                // link at the old name pointing to the canary.
                std::string victim = v.host(t + "/d" + std::to_string(i++ % 40));
                std::string moved = victim + ".moved";
                if (::rename(victim.c_str(), moved.c_str()) == 0) ::symlink(canary.c_str(), victim.c_str());
            }
        });
        // The report is ignored, because the only requirement is that all 20 canary files survive.
        removeTree(v.host(t));
        stop = true;
        attacker.join();
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(exists(canary + "/c" + std::to_string(i))) << "round " << round;
    }
}

TEST(RemoveTree, CarriesOnPastWhatAnUnprivilegedUserCannotDelete) {
    // Deletable and undeletable folders alternate in every listing order the file system
    // may choose, so a deletion that stopped at its first failure would leave some behind.
    MacVolume v;
    const std::string t = v.host("/t");
    // The readonly folders get 0555, so b cannot be unlinked. The unsearchable folders get 0600,
    // so c cannot be reached.
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i);
        v.file("/t/ok" + n + "/a", "x");
        v.file("/t/readonly" + n + "/b", "x");
        v.file("/t/unsearchable" + n + "/c", "x");
        ::chmod((t + "/readonly" + n).c_str(), 0555);
        ::chmod((t + "/unsearchable" + n).c_str(), 0600);
    }

    // The child runs without root, so these permissions apply. It returns 0 only for a partial
    // deletion that recorded failures.
    auto status = testsupport::runUnprivileged(v.root(), [&] {
        auto report = removeTree(t);
        if (report.gone) return 1;
        if (report.failureCount == 0 || report.failures.empty()) return 2;
        return 0;
    });
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i);
        // Every ok folder is gone, which shows the deletion kept going past each failure in any
        // listing order.
        EXPECT_FALSE(exists(t + "/ok" + n)) << n;
        EXPECT_TRUE(exists(t + "/readonly" + n + "/b")) << n;
        ::chmod((t + "/unsearchable" + n).c_str(), 0700);
        EXPECT_TRUE(exists(t + "/unsearchable" + n + "/c")) << n;
    }
}

TEST(RemoveTree, DeepTreesNeedFewDescriptors) {
    MacVolume v;
    const int depth = 3000;
    {
        // Each level is created and opened relative to the one above it, since a 3000-level path
        // would exceed the system's path length limit.
        fundora::fs::UniqueFd fd(::open(v.folder("/deep").c_str(), O_RDONLY | O_DIRECTORY));
        for (int i = 0; i < depth; ++i) {
            ASSERT_EQ(::mkdirat(fd.get(), "level", 0755), 0);
            fd = fundora::fs::UniqueFd(::openat(fd.get(), "level", O_RDONLY | O_DIRECTORY));
            ASSERT_TRUE(fd);
        }
        fundora::fs::UniqueFd f(::openat(fd.get(), "bottom", O_WRONLY | O_CREAT, 0644));
        ASSERT_EQ(::write(f.get(), "12345", 5), 5);
    }
    const std::string deep = v.host("/deep");
    auto status = testsupport::runInChild([&] {
        rlimit limit{160, 160};  // far fewer descriptors than levels, for every thread together
        ::setrlimit(RLIMIT_NOFILE, &limit);
        // folderSize must find the single 5-byte file under the same limit, both by default and
        // with 1 as its second argument.
        if (fundora::fs::folderSize(deep) != 5 || fundora::fs::folderSize(deep, 1) != 5) return 1;
        return removeTree(deep).gone ? 0 : 2;
    });
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    EXPECT_FALSE(exists(deep));
}

TEST(RemoveTree, NeverEntersAnotherFileSystemMountedInside) {
    MacVolume v;
    v.file("/t/plain/a", "x");
    std::string mountPoint = v.folder("/t/mnt");
    auto status = testsupport::runInChild([&] {
        // A private mount namespace keeps the tmpfs mount inside this child. 77 means it was not
        // permitted, and the test then skips.
        if (::unshare(CLONE_NEWNS) != 0) return 77;
        // Marking / recursively private stops the new mount from propagating back to the parent
        // namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
        if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0) return 77;
        testsupport::writeFile(mountPoint + "/inside", "keep");
        // The volume root descriptor a test before this one opened belongs to the old
        // mount namespace, which does not see the mount: open it afresh here.
        fundora::platform::install(*fundora::platform::current());
        // plain must be deleted while the mount's file stays. The tree is then not gone, and the
        // first failure must mention the mount.
        auto report = removeTree(v.host("/t"));
        if (report.gone) return 1;
        if (!exists(mountPoint + "/inside")) return 2;
        if (exists(v.host("/t/plain"))) return 3;
        if (report.failures.empty() || report.failures[0].find("mounted") == std::string::npos) return 4;
        return 0;
    });
    ASSERT_TRUE(status.has_value());
    if (*status == 77) GTEST_SKIP() << "this machine does not allow a private mount";
    EXPECT_EQ(*status, 0);
}
