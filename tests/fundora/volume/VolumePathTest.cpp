#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "fundora/volume/VolumePath.h"
#include "support/FlatpakHome.h"
#include "support/MacVolume.h"

using fundora::platform::openBelow;
using fundora::platform::openInVolume;
using fundora::platform::openParentInVolume;
using fundora::platform::Resolver;
using testsupport::MacVolume;

namespace {

std::string contentsOf(int fd) {
    char buffer[64];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "";
}

// A volume inside a temporary folder that also holds a canary outside the volume:
// <outer>/volume is the root, <outer>/canary/secret says "host"; the same path on the
// volume says "mirror", and /canary/secret on the volume says "volume".
struct Arrangement {
    testsupport::TempDir outer;
    std::string root = outer.path() + "/volume";
    std::string canary = outer.path() + "/canary";
    MacVolume volume{root, "u"};

    Arrangement() {
        testsupport::writeFile(canary + "/secret", "host");
        volume.file("/canary/secret", "volume");  // where escapes must land instead
        volume.file(canary + "/secret", "mirror");  // the host canary's path, on the volume
        volume.file("/inside/file", "inside");
        volume.link("/l/absolute", "/inside");
        volume.link("/l/host", canary);
        volume.link("/l/climb", "../../../../../../../../canary");
        volume.link("/l/dotdot", "..");
        volume.link("/l/chain1", "chain2");
        volume.link("/l/chain2", "/l/chain3");
        volume.link("/l/chain3", "../inside");
        volume.link("/l/loop1", "loop2");
        volume.link("/l/loop2", "loop1");
        volume.link("/l/proc", "/proc/self/root");
        volume.link("/l/file-link", "/inside/file");
        // 40 links in a row resolve; 41 are a loop as far as any resolver is concerned.
        for (int i = 0; i < 41; ++i) volume.link("/n/" + std::to_string(i), std::to_string(i + 1));
        volume.link("/n/41", "/inside");
        volume.link("/n40/0", "/n/3");
    }
};

class VolumePath : public testing::TestWithParam<Resolver> {
protected:
    void SetUp() override { fundora::platform::useResolver(GetParam()); }
    void TearDown() override { fundora::platform::useResolver(Resolver::automatic); }
};

struct Case {
    const char* path;     // volume path
    int flags;
    const char* content;  // of the file reached, or nullptr when the open fails
    int error;            // errno on failure
};

TEST_P(VolumePath, EveryLinkKindResolvesInsideTheVolume) {
    Arrangement a;
    auto guard = a.volume.install();
    const Case cases[] = {
        {"/l/absolute/file", O_RDONLY, "inside", 0},
        {"/l/host/secret", O_RDONLY, "mirror", 0},   // a host path means that path on the volume
        {"/l/climb/secret", O_RDONLY, "volume", 0},  // ".." stops at the root
        {"/l/dotdot/../../../canary/secret", O_RDONLY, "volume", 0},
        {"/../../canary/secret", O_RDONLY, "volume", 0},
        {"/l/chain1/file", O_RDONLY, "inside", 0},
        {"/l/file-link", O_RDONLY, "inside", 0},
        {"/l/file-link", O_RDONLY | O_NOFOLLOW, nullptr, ELOOP},
        {"/l/loop1", O_RDONLY, nullptr, ELOOP},
        {"/l/loop1/x", O_RDONLY, nullptr, ELOOP},
        {"/n40/0/file", O_RDONLY, "inside", 0},   // 40 links
        {"/n/0/file", O_RDONLY, nullptr, ELOOP},  // 42 links
        {"/l/proc/etc/passwd", O_RDONLY, nullptr, ENOENT},
        {"/inside/file/x", O_RDONLY, nullptr, ENOTDIR},
        {"/inside/missing", O_RDONLY, nullptr, ENOENT},
    };
    for (const auto& c : cases) {
        errno = 0;
        fundora::fs::UniqueFd fd = openInVolume(a.volume.host(c.path), c.flags);
        if (c.content) {
            ASSERT_TRUE(fd) << c.path << ": " << std::strerror(errno);
            EXPECT_EQ(contentsOf(fd.get()), c.content) << c.path;
        } else {
            EXPECT_FALSE(fd) << c.path;
            EXPECT_EQ(errno, c.error) << c.path << ": " << std::strerror(errno);
        }
    }
    // O_PATH|O_NOFOLLOW opens a link as itself; O_DIRECTORY follows a folder link.
    struct stat st {};
    fundora::fs::UniqueFd link = openInVolume(a.volume.host("/l/host"), O_PATH | O_NOFOLLOW);
    ASSERT_TRUE(link);
    ASSERT_EQ(::fstat(link.get(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    fundora::fs::UniqueFd folder = openInVolume(a.volume.host("/l/host"), O_RDONLY | O_DIRECTORY);
    ASSERT_TRUE(folder) << std::strerror(errno);
    EXPECT_EQ(::faccessat(folder.get(), "secret", F_OK, 0), 0);
    fundora::fs::UniqueFd slash = openInVolume(a.volume.host("/l/host/"), O_PATH | O_NOFOLLOW);
    ASSERT_TRUE(slash);
    ASSERT_EQ(::fstat(slash.get(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << "a trailing slash names the folder the link leads to";

    // Outside the root there is nothing to open.
    errno = 0;
    EXPECT_FALSE(openInVolume(a.canary + "/secret", O_RDONLY));
    EXPECT_EQ(errno, EXDEV);
    EXPECT_FALSE(openInVolume(a.root + "-sibling/x", O_RDONLY));
}

TEST_P(VolumePath, ParentsAreOpenedInsideAndTheRootHasNone) {
    Arrangement a;
    auto guard = a.volume.install();
    auto parent = openParentInVolume(a.volume.host("/l/host/secret/"));
    ASSERT_TRUE(parent.folder) << std::strerror(errno);
    EXPECT_EQ(parent.name, "secret");
    char buffer[16] = {};
    fundora::fs::UniqueFd file(::openat(parent.folder.get(), parent.name.c_str(), O_RDONLY));
    ASSERT_TRUE(file);
    EXPECT_EQ(::read(file.get(), buffer, sizeof buffer), 6);
    EXPECT_STREQ(buffer, "mirror");

    // The last component is not resolved: the parent of a link is the link's folder.
    auto ofLink = openParentInVolume(a.volume.host("/l/climb"));
    ASSERT_TRUE(ofLink.folder);
    EXPECT_EQ(ofLink.name, "climb");

    for (const std::string& path : {a.root, a.root + "/", a.root + "/inside/..", a.root + "/inside/."}) {
        errno = 0;
        EXPECT_FALSE(openParentInVolume(path).folder) << path;
        EXPECT_EQ(errno, EINVAL) << path;
    }
    errno = 0;
    EXPECT_FALSE(openParentInVolume(a.canary + "/secret").folder);
    EXPECT_EQ(errno, EXDEV);
}

TEST_P(VolumePath, WithTheRootSlashLinksAreFollowedAsOnAMac) {
    Arrangement a;  // the default context: volume root "/"
    fundora::fs::UniqueFd fd = openInVolume(a.volume.host("/l/host/secret"), O_RDONLY);
    ASSERT_TRUE(fd);
    EXPECT_EQ(contentsOf(fd.get()), "host");
    fundora::fs::UniqueFd fromOuter = openInVolume(a.canary + "/secret", O_RDONLY);
    ASSERT_TRUE(fromOuter);
    EXPECT_EQ(contentsOf(fromOuter.get()), "host");
}

TEST_P(VolumePath, AnExplicitRootNeedsNoInstalledContext) {
    Arrangement a;
    fundora::fs::UniqueFd fd = openInVolume(a.root, a.root + "/l/climb/secret", O_RDONLY);
    ASSERT_TRUE(fd);
    EXPECT_EQ(contentsOf(fd.get()), "volume");
}

// This computer: the home is the containment root and no link below it is followed,
// whether it leads out of the home or stays inside.
TEST_P(VolumePath, OnThisComputerNothingBelowTheHomeIsReachedThroughALink) {
    testsupport::FlatpakHome h;
    const std::string home = h.home();
    const std::string outside = h.root() + "/outside";
    testsupport::writeFile(outside + "/app/x/secret", "outside");
    testsupport::writeFile(home + "/plain/file", "plain");
    ASSERT_EQ(::symlink(outside.c_str(), (home + "/absolute").c_str()), 0);
    ASSERT_EQ(::symlink("../../outside", (home + "/relative").c_str()), 0);
    ASSERT_EQ(::symlink("plain", (home + "/inner").c_str()), 0);
    ASSERT_EQ(::symlink("file", (home + "/plain/file-link").c_str()), 0);
    auto guard = h.install();

    struct HomeCase {
        std::string path;
        int flags;
        const char* content;  // nullptr: refused with `error`; "": opened (not read)
        int error;
    };
    const HomeCase cases[] = {
        {home + "/plain/file", O_RDONLY, "plain", 0},
        {home + "/absolute/app/x/secret", O_RDONLY, nullptr, ELOOP},
        {home + "/relative/app/x/secret", O_RDONLY, nullptr, ELOOP},
        {home + "/inner/file", O_RDONLY, nullptr, ELOOP},  // a link that stays inside is refused too
        {home + "/plain/file-link", O_RDONLY, nullptr, ELOOP},
        {home + "/inner", O_PATH, nullptr, ELOOP},
        {home + "/inner", O_PATH | O_NOFOLLOW, "", 0},  // a link opened as itself
        {home + "/absolute/", O_PATH, nullptr, ELOOP},
        {home + "/plain/../../tester/plain/file", O_RDONLY, nullptr, EXDEV},  // ".." above the home
        {home + "/plain/../plain/file", O_RDONLY, "plain", 0},
        {outside + "/app/x/secret", O_RDONLY, "outside", 0},  // not below the home: as it stands
    };
    for (const auto& c : cases) {
        errno = 0;
        fundora::fs::UniqueFd fd = openInVolume(c.path, c.flags);
        if (!c.content) {
            EXPECT_FALSE(fd) << c.path;
            EXPECT_EQ(errno, c.error) << c.path << ": " << std::strerror(errno);
        } else {
            ASSERT_TRUE(fd) << c.path << ": " << std::strerror(errno);
            if (*c.content) {
                EXPECT_EQ(contentsOf(fd.get()), c.content) << c.path;
            }
        }
    }

    // A parent is opened beneath the home only: through a link, nothing; outside the
    // home, or the home itself, nothing.
    EXPECT_TRUE(openParentInVolume(home + "/plain/file").folder);
    EXPECT_TRUE(openParentInVolume(home + "/inner").folder);  // the link's own folder
    errno = 0;
    EXPECT_FALSE(openParentInVolume(home + "/absolute/app/x").folder);
    EXPECT_EQ(errno, ELOOP);
    for (const std::string& path : {outside + "/app/x", h.root() + "/home"}) {
        errno = 0;
        EXPECT_FALSE(openParentInVolume(path).folder) << path;
        EXPECT_EQ(errno, EXDEV) << path;
    }
    errno = 0;
    EXPECT_FALSE(openParentInVolume(home).folder);  // the root of this computer has none
    EXPECT_EQ(errno, EINVAL);
}

INSTANTIATE_TEST_SUITE_P(BothResolvers, VolumePath, testing::Values(Resolver::automatic, Resolver::componentWalk),
                         [](const testing::TestParamInfo<Resolver>& param) {
                             return param.param == Resolver::automatic ? "Kernel" : "ComponentWalk";
                         });

TEST(VolumePathKernel, ThisMachineResolvesInTheKernel) {
    // Where it does not, the automatic cases above test the walk twice; say so.
    if (!fundora::platform::kernelResolvesInRoot()) GTEST_SKIP() << "openat2 is not available here";
    SUCCEED();
}

}  // namespace
