// The Trash and the folders on the way to it are never reached through a link, and
// what Relikto makes in someone's home belongs to them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "fundora/Path.h"
#include "fundora/trash/TrashCan.h"
#include "support/FlatpakHome.h"
#include "support/MacVolume.h"

using namespace fundora::trash;
using testsupport::FlatpakHome;
using testsupport::MacVolume;

namespace {

constexpr std::int64_t kWhen = 1'800'000'000;

bool exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

fundora::fs::ItemIdentity identity(const std::string& hostPath) { return fundora::Path::identity(fundora::Url(hostPath)); }

bool emptyFolder(const std::string& p) { return std::filesystem::is_empty(p); }

}  // namespace

// A link at each folder of the desktop's Trash, or on the way to it, pointing at a
// folder outside the home: nothing is moved, nothing lands there, and the reason names
// the link.
TEST(TrashLinks, ALinkAnywhereOnTheWayToTheDesktopsTrashIsRefused) {
    const struct {
        const char* link;    // below the home
        const char* before;  // folders made in the home first
    } cases[] = {
        {".local", ""},
        {".local/share", ".local"},
        {".local/share/Trash", ".local/share"},
        {".local/share/Trash/files", ".local/share/Trash/info"},
        {".local/share/Trash/info", ".local/share/Trash/files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        FlatpakHome h;
        auto guard = h.install();
        testsupport::TempDir elsewhere;
        std::filesystem::remove_all(h.home() + "/.local");
        if (*c.before) std::filesystem::create_directories(h.home() + "/" + c.before);
        // The target holds whatever the link stands for, so that following it would work.
        for (const char* inside : {"share/Trash/files", "share/Trash/info", "Trash/files", "Trash/info", "files",
                                   "info"})
            std::filesystem::create_directories(elsewhere.path() + "/" + inside);
        std::filesystem::create_directory_symlink(elsewhere.path(), h.home() + "/" + c.link);
        const std::string folder = h.data("org.example.Gone", 10);

        MoveOutcome moved = moveToTrash(folder, identity(folder), 10, TrashCan::forCurrentHome(), kWhen);
        EXPECT_FALSE(moved.moved);
        EXPECT_NE(moved.reason.find(h.home() + "/" + c.link + " is a symbolic link"), std::string::npos)
            << moved.reason;
        EXPECT_TRUE(exists(folder + "/payload") || testsupport::findOracleSize(folder) == 10u);
        for (const char* inside : {"share/Trash/files", "share/Trash/info", "Trash/files", "Trash/info", "files",
                                   "info"})
            EXPECT_TRUE(emptyFolder(elsewhere.path() + "/" + inside)) << inside;
    }
}

TEST(TrashLinks, AMacVolumesTrashThatIsALinkIsRefused) {
    MacVolume v{"ann"};
    auto guard = v.install();
    v.folder("/Users/ann/Documents");
    v.link("/Users/ann/.Trash", "Documents");  // relative: it would lead there on this computer too
    const std::string folder = v.libraryFolder("Containers/com.gone.App", 10);
    MoveOutcome moved = moveToTrash(folder, identity(folder), 10, TrashCan::forCurrentHome(), kWhen);
    EXPECT_FALSE(moved.moved);
    EXPECT_NE(moved.reason.find(v.hostHome(".Trash") + " is a symbolic link"), std::string::npos) << moved.reason;
    EXPECT_TRUE(exists(folder));
    EXPECT_TRUE(emptyFolder(v.hostHome("Documents")));
}

// The item's own folder reached through a link (a ~/.var that leads elsewhere), or an
// item outside the home, stays where it is.
TEST(TrashLinks, AnItemReachedThroughALinkOrOutsideTheHomeStays) {
    FlatpakHome h;
    auto guard = h.install();
    testsupport::TempDir elsewhere;
    testsupport::writeFile(elsewhere.path() + "/app/org.example.Gone/precious", "not in the home");
    std::filesystem::remove_all(h.home() + "/.var");
    std::filesystem::create_directory_symlink(elsewhere.path(), h.home() + "/.var");
    const std::string viaLink = h.appData("org.example.Gone");
    MoveOutcome moved = moveToTrash(viaLink, identity(viaLink), 10, TrashCan::forCurrentHome(), kWhen);
    EXPECT_FALSE(moved.moved);
    EXPECT_NE(moved.reason.find(h.home() + "/.var is a symbolic link"), std::string::npos) << moved.reason;
    EXPECT_TRUE(exists(elsewhere.path() + "/app/org.example.Gone/precious"));

    const std::string outside = elsewhere.path() + "/app/org.example.Gone";
    moved = moveToTrash(outside, identity(outside), 10, TrashCan::forCurrentHome(), kWhen);
    EXPECT_FALSE(moved.moved);
    EXPECT_NE(moved.reason.find("is not inside " + h.home()), std::string::npos) << moved.reason;
    EXPECT_TRUE(exists(elsewhere.path() + "/app/org.example.Gone/precious"));
    EXPECT_FALSE(exists(h.home() + "/.local/share/Trash/files/org.example.Gone"));
}

// Root cleaning another person's home: every folder made for the Trash, and each
// record in it, belongs to the owner of the home, with the modes the Trash asks for.
TEST(TrashLinks, WhatIsMadeInAnotherUsersHomeIsTheirs) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act on another user's home";
    constexpr uid_t kOwner = 12345;
    constexpr gid_t kGroup = 12346;
    const auto ownedBy = [](const std::string& path, mode_t mode) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return testing::AssertionFailure() << path << " is missing";
        if (st.st_uid != kOwner || st.st_gid != kGroup || (st.st_mode & 07777) != mode)
            return testing::AssertionFailure() << path << " is " << st.st_uid << ":" << st.st_gid << " mode "
                                               << std::oct << (st.st_mode & 07777);
        return testing::AssertionSuccess();
    };
    {
        FlatpakHome h;
        auto guard = h.install();
        const std::string folder = h.data("org.example.Gone", 10);
        std::filesystem::remove_all(h.home() + "/.local");
        ASSERT_EQ(::chown(h.home().c_str(), kOwner, kGroup), 0);
        MoveOutcome moved = moveToTrash(folder, identity(folder), 10, TrashCan::forCurrentHome(), kWhen);
        ASSERT_TRUE(moved.moved) << moved.reason;
        for (const char* made : {"/.local", "/.local/share", "/.local/share/Trash", "/.local/share/Trash/files",
                                 "/.local/share/Trash/info"})
            EXPECT_TRUE(ownedBy(h.home() + made, 0700));
        EXPECT_TRUE(ownedBy(moved.moved->infoPath, 0600));
    }
    {
        MacVolume v{"ann"};
        auto guard = v.install();
        const std::string folder = v.libraryFolder("Containers/com.gone.App", 10);
        ASSERT_EQ(::chown(v.hostHome().c_str(), kOwner, kGroup), 0);
        MoveOutcome moved = moveToTrash(folder, identity(folder), 10, TrashCan::forCurrentHome(), kWhen);
        ASSERT_TRUE(moved.moved) << moved.reason;
        EXPECT_TRUE(ownedBy(v.hostHome(".Trash"), 0700));
    }
}
