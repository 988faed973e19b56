// Deletion and size walks stay inside the volume and inside their own mount, whatever
// links and mounts are put in their way.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "fundora/Path.h"
#include "fundora/fs/FolderSize.h"
#include "fundora/fs/RemoveTree.h"
#include "fundora/fs/UniqueFd.h"
#include "fundora/volume/VolumePath.h"
#include "support/ChildProcess.h"
#include "support/HostileVolume.h"
#include "support/MacVolume.h"

using fundora::fs::removeTree;
using fundora::platform::Resolver;
using testsupport::MacVolume;

namespace {

bool exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// A bind mount shares the device number of the file system it comes from: only the
// mount identity tells that the walk would leave for another place.
TEST(ContainedDeletion, BindMountsAreNeitherEnteredNorDeleted) {
    testsupport::TempDir outer;
    const std::string canary = outer.path() + "/canary";
    testsupport::writeFile(canary + "/keep", std::string(1000, 'k'));
    MacVolume v(outer.path() + "/volume", "u");
    v.file("/t/plain/a", "x");
    const std::string inside = v.folder("/t/bound");    // a mount point inside an item
    const std::string item = v.folder("/t2");            // an item that is itself a mount point
    v.file("/t3/small", "12345");
    const std::string boundInT3 = v.folder("/t3/bound");

    auto status = testsupport::runInChild([&] {
        if (!testsupport::enterPrivateMounts()) return 77;
        for (const std::string& at : {inside, item, boundInT3})
            if (::mount(canary.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0) return 77;
        auto guard = v.install();
        if (fundora::fs::folderSize(v.host("/t3")) != 5) return 1;  // the bound canary is not counted
        if (fundora::fs::folderSize(v.host("/t3"), 1u) != 5) return 2;

        auto report = removeTree(v.host("/t"));
        if (report.gone || exists(v.host("/t/plain"))) return 3;
        if (report.failures.empty() || report.failures[0].find("mounted") == std::string::npos) return 4;

        auto itself = removeTree(item);
        if (itself.gone || itself.failures.empty() || itself.failures[0].find("mounted") == std::string::npos)
            return 5;
        return exists(canary + "/keep") ? 0 : 6;
    });
    ASSERT_TRUE(status.has_value());
    if (*status == 77) GTEST_SKIP() << "this machine does not allow a private mount";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(exists(canary + "/keep"));
}

// The folders above an item (home, Library, Containers, Caches) are swapped for links
// out of the volume, and back, while the item is deleted again and again.
class SwappedAncestors : public testing::TestWithParam<Resolver> {
protected:
    void SetUp() override { fundora::platform::useResolver(GetParam()); }
    void TearDown() override { fundora::platform::useResolver(Resolver::automatic); }
};

TEST_P(SwappedAncestors, NeverReachTheCanary) {
    constexpr int kRounds = 600;  // per ancestor
    testsupport::TempDir outer;
    MacVolume v(outer.path() + "/volume", "u");
    struct Case {
        std::string ancestor;  // volume path of the folder swapped
        std::string below;     // the item's path below it
    };
    const Case cases[] = {{"/Users/u", "Library/Containers/com.gone.X"},
                          {"/Users/u/Library", "Containers/com.gone.X"},
                          {"/Users/u/Library/Containers", "com.gone.X"},
                          {"/Users/u/Library/Caches", "com.gone.x"}};
    // The canary holds what each swap would make the deletion reach.
    for (const auto& c : cases) testsupport::writeFile(outer.path() + "/" + c.below + "/keep", "canary");
    const std::string before = testsupport::fingerprintExcept(outer.path(), "volume");
    auto guard = v.install();

    for (const auto& c : cases) {
        const std::string ancestor = v.host(c.ancestor);
        const std::string moved = ancestor + ".real";
        v.folder(c.ancestor + "/" + c.below);
        // The real folder, held open: the item is rebuilt through it wherever it stands.
        fundora::fs::UniqueFd real(::open(ancestor.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(real);
        std::atomic<bool> stop{false};
        std::thread attacker([&] {
            while (!stop.load()) {
                if (::rename(ancestor.c_str(), moved.c_str()) != 0) continue;
                ::symlink(outer.path().c_str(), ancestor.c_str());
                ::unlink(ancestor.c_str());
                ::rename(moved.c_str(), ancestor.c_str());
            }
        });
        int deleted = 0;
        for (int round = 0; round < kRounds; ++round) {
            ::mkdirat(real.get(), c.below.c_str(), 0755);
            for (const char* name : {"/a", "/b", "/c"}) {
                fundora::fs::UniqueFd f(::openat(real.get(), (c.below + name).c_str(), O_WRONLY | O_CREAT, 0644));
            }
            testing::internal::CaptureStdout();
            if (removeTree(v.host(c.ancestor + "/" + c.below)).gone) ++deleted;
            testing::internal::GetCapturedStdout();
        }
        stop = true;
        attacker.join();
        if (!exists(ancestor)) ::rename(moved.c_str(), ancestor.c_str());
        ASSERT_EQ(testsupport::fingerprintExcept(outer.path(), "volume"), before) << c.ancestor;
        EXPECT_GT(deleted, 0) << c.ancestor << ": the deletion never had its chance";
    }
}

INSTANTIATE_TEST_SUITE_P(BothResolvers, SwappedAncestors, testing::Values(Resolver::automatic, Resolver::componentWalk),
                         [](const testing::TestParamInfo<Resolver>& param) {
                             return param.param == Resolver::automatic ? "Kernel" : "ComponentWalk";
                         });

TEST(ContainedDeletion, TheVolumeRootAndPathsOutsideItAreNeverDeleted) {
    testsupport::TempDir outer;
    testsupport::writeFile(outer.path() + "/outside/keep", "canary");
    MacVolume v(outer.path() + "/volume", "u");
    v.file("/marker", "x");
    auto guard = v.install();
    for (const std::string& p : {v.root(), v.root() + "/", v.root() + "/Users/..", outer.path() + "/outside"}) {
        testing::internal::CaptureStdout();
        auto report = removeTree(p);
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(report.gone) << p;
        EXPECT_GT(report.failureCount, 0u) << p;
    }
    // Climbing by name ends at the volume root: this is /outside on the volume, not there.
    testing::internal::CaptureStdout();
    removeTree(v.root() + "/../outside");
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(exists(v.host("/marker")));
    EXPECT_TRUE(exists(outer.path() + "/outside/keep"));
}

TEST(ContainedDeletion, AnItemGivenWithATrailingSlashIsTheLinkItself) {
    MacVolume v;
    const std::string canary = v.file("/canary/keep", "precious");
    const std::string link = v.link("/fresh-link", v.host("/canary"));
    auto report = removeTree(link + "/");
    EXPECT_TRUE(report.gone);
    EXPECT_FALSE(exists(link));
    EXPECT_TRUE(exists(canary));
}

}  // namespace
