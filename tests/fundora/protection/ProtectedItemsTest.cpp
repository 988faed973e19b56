// The protected folders: what they are, what holds them, and that deletion refuses them
// whatever path names them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "fundora/Path.h"
#include "fundora/protection/ProtectedItems.h"
#include "support/FlatpakHome.h"
#include "support/MacVolume.h"

using fundora::Path;
using fundora::Url;
using fundora::protection::ProtectedItems;
using testsupport::MacVolume;

namespace {

bool there(const std::string& hostPath) {
    struct stat st {};
    return ::lstat(hostPath.c_str(), &st) == 0;
}

}  // namespace

TEST(ProtectedItems, TheVolumeItsHomesLibrariesAndApplicationFoldersAndWhatHoldsThem) {
    MacVolume v{"ann"};
    v.folder("/Users/bob/Library/Caches");
    v.folder("/Users/ann/Library/Containers");
    v.folder("/Users/ann/Library/Caches/com.example.app");
    v.folder("/Users/ann/Applications");
    v.folder("/Users/ann/Documents");
    v.folder("/Applications/Tools");
    v.folder("/Library/Caches");
    v.link("/Users/ann/Library/Caches/to-home", "/Users/ann");
    auto guard = v.install();
    const ProtectedItems items = ProtectedItems::ofCurrentVolume();

    struct Case {
        std::string path;
        bool isProtected;
    };
    const Case cases[] = {
        {"", true},  // the volume root
        {"/Users", true},
        {"/Users/ann", true},
        {"/Users/bob", true},  // every home, not only the user's
        {"/Users/ann/Library", true},
        {"/Users/bob/Library", true},
        {"/Users/ann/Library/Containers", true},
        {"/Users/ann/Library/Caches", true},
        {"/Users/bob/Library/Caches", true},
        {"/Applications", true},
        {"/Users/ann/Applications", true},
        {"/Users/ann/Library/Caches/com.example.app", false},
        {"/Users/ann/Documents", false},
        {"/Applications/Tools", false},
        {"/Library/Caches", false},
        {"/Users/ann/Library/Caches/to-home", false},  // a link is itself, not its target
        {"/Users/ann/never-was", false},
    };
    // Another user's Library and Caches are refused as what stands inside that home;
    // the user's own folders are protected by themselves.
    for (const auto& c : cases) EXPECT_EQ(items.refusal(Url(v.host(c.path))) != nullptr, c.isProtected) << c.path;
    // Another spelling of a protected folder is the same folder.
    EXPECT_TRUE(items.covers(Url(v.host("/Users/ann/Library/Caches/../../Library"))));
    EXPECT_TRUE(items.covers(Url(v.host("/Users/ann/Library/Caches"))));
}

TEST(ProtectedItems, DeletionRefusesThemAndLeavesEverythingInPlace) {
    MacVolume v{"ann"};
    v.file("/Users/ann/Library/Caches/com.example.app/data", "x");
    v.file("/Applications/Editor.app/Contents/Info.plist", "x");
    v.link("/Users/ann/.Trash", "/");
    auto guard = v.install();
    for (const std::string path : {"/Users", "/Users/ann", "/Users/ann/Library", "/Users/ann/Library/Caches",
                                   "/Applications", "/Users/ann/.Trash/Users", "/Users/ann/Library/Caches/../.."}) {
        const auto report = Path::removeReporting(Url(v.host(path)));
        EXPECT_FALSE(report.gone) << path;
        ASSERT_EQ(report.failures.size(), 1u) << path;
        EXPECT_NE(report.failures[0].find(fundora::protection::kProtectedReason), std::string::npos);
        const auto scanned = Path::removeScanned(Url(v.host(path)), Path::identity(Url(v.host(path))));
        EXPECT_FALSE(scanned.gone) << path;
    }
    EXPECT_TRUE(there(v.host("/Users/ann/Library/Caches/com.example.app/data")));
    EXPECT_TRUE(there(v.host("/Applications/Editor.app/Contents/Info.plist")));
    // What is not protected still goes; the link in the Trash's place goes as a link.
    EXPECT_TRUE(Path::removeReporting(Url(v.host("/Users/ann/Library/Caches/com.example.app"))).gone);
    EXPECT_TRUE(Path::removeReporting(Url(v.host("/Users/ann/.Trash"))).gone);
    EXPECT_TRUE(there(v.host("/Users/ann/Library/Caches")));
}

// A home outside /Users (a second data volume's /Volumes/Data/ann): the folders that
// hold it are walked up to the root, one by one.
TEST(ProtectedItems, WhatHoldsAHomeElsewhereUpToTheRoot) {
    MacVolume v{"ann"};
    v.folder("/Volumes/Data/ann/Library/Caches/com.example.app");
    v.folder("/Volumes/Data/other");
    v.folder("/Volumes/Backup");
    auto context = v.context();
    context.processHome = "/Volumes/Data/ann";
    testsupport::ContextGuard guard(context);
    const ProtectedItems items = ProtectedItems::ofCurrentVolume();
    const std::pair<const char*, bool> cases[] = {
        {"/Volumes", true},
        {"/Volumes/Data", true},
        {"/Volumes/Data/ann", true},
        {"/Volumes/Data/ann/Library/Caches", true},
        {"/Volumes/Data/ann/Library/Caches/com.example.app", false},
        {"/Volumes/Data/other", false},
        {"/Volumes/Backup", false},
    };
    for (const auto& [path, isProtected] : cases) EXPECT_EQ(items.covers(Url(v.host(path))), isProtected) << path;
}

// A home in /Users that is a link: the folder it leads to is someone's home, and so is
// protected with all it holds, whoever cleans; so is the folder a Library that is a
// link leads to (whatever its spelling), which lies outside every home.
TEST(ProtectedItems, TheTargetOfAHomeThatIsALink) {
    MacVolume v{"ann"};
    v.folder("/Users/ann/Library/Caches");
    v.file("/private/homes/bob/Library/Caches/com.example.app/data", "x");
    v.file("/private/homes/bob/Documents/letter", "x");
    v.link("/Users/bob", "/private/homes/bob");
    // Other spellings and links further down another user's home are followed the same way.
    v.folder("/Users/carol/library/caches/com.example.app");
    v.folder("/private/dave-library/Containers/com.example.app");
    v.link("/Users/dave/Library", "/private/dave-library");
    v.folder("/private/erin-library/Caches");
    v.folder("/Users/erin/Documents");
    v.link("/Users/erin/library", "/private/erin-library");
    auto guard = v.install();
    const ProtectedItems items = ProtectedItems::ofCurrentVolume();
    const char* const kept = fundora::protection::kProtectedReason;
    const char* const foreign = fundora::protection::kOtherHomeReason;
    const std::pair<const char*, const char*> cases[] = {
        {"/private/homes/bob", kept},
        {"/private/homes", kept},
        {"/private/homes/bob/Library", kept},  // a linked home is walked as the user's own
        {"/private/homes/bob/Library/Caches", kept},
        {"/private/homes/bob/Library/Caches/com.example.app", foreign},
        {"/Users/bob", nullptr},  // the link itself is its own object
        {"/Users/carol/library", foreign},
        {"/Users/carol/library/caches", foreign},
        {"/Users/carol/library/caches/com.example.app", foreign},
        // Outside every home: only the wall's own folders stand in the way.
        {"/private/dave-library", kept},
        {"/private/dave-library/Containers", kept},
        {"/private/dave-library/Containers/com.example.app", nullptr},
        {"/private/erin-library", kept},
        {"/private/erin-library/Caches", kept},
        {"/Users/erin/library", foreign},  // a link inside erin's home
    };
    for (const auto& [path, reason] : cases) {
        const char* refused = items.refusal(Url(v.host(path)));
        EXPECT_STREQ(refused ? refused : "", reason ? reason : "") << path;
    }
    for (const char* path : {"/private/homes/bob", "/private/dave-library", "/private/erin-library"}) {
        const auto report = Path::removeReporting(Url(v.host(path)));
        EXPECT_FALSE(report.gone) << path;
    }
    EXPECT_TRUE(there(v.host("/private/homes/bob/Documents/letter")));
    EXPECT_TRUE(there(v.host("/private/erin-library/Caches")));
}

// One user's Library or Containers that is a link into another user's home (links on a
// volume are followed as the Mac follows them): what stands there is the other user's,
// never found for this one nor deleted, whatever path names it.
TEST(ProtectedItems, WhatALinkLeadsToInAnotherUsersHome) {
    MacVolume v{"ann"};
    v.folder("/Users/ann/Library/Caches");
    v.file("/Users/ann/Library/Containers/com.own.app/data", "x");
    v.file("/Users/bob/Library/Containers/com.gone.bob/data", "x");
    v.file("/Users/bob/Library/Caches/com.gone.cache/data", "x");
    v.file("/Library/Caches/com.system.cache/data", "x");
    v.link("/Users/ann/Library/Linked", "/Users/bob/Library/Containers");
    v.link("/Users/ann/Library/Shared", "/Library/Caches");
    auto guard = v.install();
    const ProtectedItems items = ProtectedItems::ofCurrentVolume();
    const std::pair<const char*, bool> cases[] = {
        {"/Users/ann/Library/Containers/com.own.app", false},
        {"/Users/ann/Library/Linked/com.gone.bob", true},
        {"/Users/bob/Library/Containers/com.gone.bob", true},
        {"/Users/bob/Library/Caches/com.gone.cache", true},
        {"/Users/ann/Library/Shared/com.system.cache", false},  // outside every home: the wall decides alone
        {"/Library/Caches/com.system.cache", false},
    };
    for (const auto& [path, foreign] : cases) EXPECT_EQ(items.insideAnotherHome(Url(v.host(path))), foreign) << path;
    const Url linked(v.host("/Users/ann/Library/Linked/com.gone.bob"));
    const auto report = Path::removeReporting(linked);
    EXPECT_FALSE(report.gone);
    // A run's deletion judges it from its own descriptors, against the wall the run took.
    const auto scanned = Path::removeScanned(linked, Path::identity(linked), items);
    EXPECT_FALSE(scanned.gone);
    ASSERT_EQ(scanned.failures.size(), 1u);
    EXPECT_NE(scanned.failures[0].find(fundora::protection::kOtherHomeReason), std::string::npos);
    EXPECT_TRUE(there(v.host("/Users/bob/Library/Containers/com.gone.bob/data")));
    // The folder's answer is remembered, and still right for the next item there.
    EXPECT_FALSE(Path::removeScanned(linked, Path::identity(linked), items).gone);
    EXPECT_TRUE(Path::removeReporting(Url(v.host("/Users/ann/Library/Containers/com.own.app"))).gone);
}

// This computer: the home, each folder a finder lists there and every folder between.
TEST(ProtectedItems, OnThisComputerTheHomeAndTheFoldersFindersList) {
    testsupport::FlatpakHome h;
    const std::string home = h.home();
    for (const char* folder : {"/.var/app/org.example.App", "/.local/share/flatpak", "/.cache/thumbnails",
                               "/snap/firefox", "/Documents", "/.local/share/applications", "/.config/autostart",
                               "/.local/share/icons/hicolor/48x48/apps", "/.local/share/mime/packages"})
        testsupport::makeFolders(home + folder);
    auto guard = h.install();
    const ProtectedItems items = ProtectedItems::ofCurrentVolume();
    const std::pair<std::string, bool> cases[] = {
        {"/", true},
        {h.root() + "/home", true},
        {home, true},
        {home + "/.var", true},
        {home + "/.var/app", true},
        {home + "/.local", true},
        {home + "/.local/share", true},
        {home + "/.cache", true},
        {home + "/snap", true},
        {home + "/.var/app/org.example.App", false},
        {home + "/.local/share/flatpak", false},
        {home + "/.cache/thumbnails", false},
        {home + "/snap/firefox", false},
        {home + "/Documents", false},
        {home + "/.local/share/applications", true},
        {home + "/.config/autostart", true},
        {home + "/.local/share/icons/hicolor", true},
        {home + "/.local/share/mime/packages", true},
        {home + "/.local/share/icons/hicolor/48x48", false},
    };
    for (const auto& [path, isProtected] : cases) EXPECT_EQ(items.covers(Url(path)), isProtected) << path;
    for (const std::string& path : {home + "/.var", home + "/.var/app", home + "/.cache"}) {
        EXPECT_FALSE(Path::removeReporting(Url(path)).gone) << path;
        EXPECT_TRUE(there(path)) << path;
    }
}

// The system folders read below the system root, and a system root other than "/" with
// all it holds, even where it lies in the home; a system root of "/" holds no home's data
// back.
TEST(ProtectedItems, OnThisComputerTheSystemRootAndItsSystemFolders) {
    testsupport::FlatpakHome h;
    const std::string home = h.home();
    const std::string copied = home + "/copied-system";
    for (const char* folder : {"/snap/vlc/42", "/var/lib/snapd/snaps", "/var/lib/flatpak/app", "/etc/other"})
        testsupport::makeFolders(copied + folder);
    testsupport::makeFolders(home + "/Documents/old");
    auto context = h.context();
    context.systemRoot = copied;
    {
        testsupport::ContextGuard guard(context);
        const ProtectedItems items = ProtectedItems::ofCurrentVolume();
        for (const std::string& path : {copied, copied + "/snap", copied + "/var/lib/snapd", copied + "/var/lib"})
            EXPECT_TRUE(items.covers(Url(path))) << path;
        for (const std::string& path : {copied + "/snap/vlc", copied + "/etc/other"}) {
            EXPECT_FALSE(items.covers(Url(path))) << path;
            EXPECT_TRUE(items.insideSystemRoot(Url(path))) << path;
            const auto report = Path::removeReporting(Url(path));
            EXPECT_FALSE(report.gone) << path;
            ASSERT_EQ(report.failures.size(), 1u) << path;
            EXPECT_NE(report.failures[0].find(fundora::protection::kSystemRootReason), std::string::npos);
            EXPECT_TRUE(there(path + (path.ends_with("vlc") ? "/42" : ""))) << path;
        }
        EXPECT_FALSE(items.insideSystemRoot(Url(home + "/Documents/old")));
        EXPECT_TRUE(Path::removeReporting(Url(home + "/Documents/old")).gone);
    }
    context.systemRoot = "/";
    testsupport::ContextGuard guard(context);
    const ProtectedItems items = ProtectedItems::ofCurrentVolume();
    EXPECT_FALSE(items.insideSystemRoot(Url(copied + "/etc/other")));
    EXPECT_TRUE(Path::removeReporting(Url(copied + "/etc/other")).gone);
}
