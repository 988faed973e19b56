/*
 * Tests deleting an item only while it is still the object a scan recorded. An ItemIdentity is
 * taken by Path::identity, or stored by a FileUrl when it is made. It holds the device, inode,
 * birth time and kind of the item itself, never a link's target. Path::removeScanned and
 * fs::removeScanned compare that identity with what is there now. The RemoveReport they return
 * tells whether the item is gone, whether it changed since the scan, and why anything was left.
 * fs::removeScanned and fs::removeTree also take a check that can refuse each item. The last tests
 * show that volume roots are refused from the path text alone, and again for a real root inside a
 * chrooted child.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "fundora/FileUrl.h"
#include "fundora/Path.h"
#include "fundora/fs/RemoveTree.h"
#include "support/ChildProcess.h"
#include "support/MacVolume.h"

using fundora::FileUrl;
using fundora::Path;
using fundora::Url;
using fundora::fs::ItemIdentity;
using fundora::fs::RemoveReport;
using testsupport::MacVolume;

namespace {

bool exists(const std::string& p) {
    // lstat is used so that a link counts as present even when its target is missing.
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// This is the report of an item left because it no longer matches: not gone, flagged as changed,
// and carrying exactly one failure that includes kChangedSinceScan.
bool leftAsChanged(const RemoveReport& r) {
    return !r.gone && r.changedSinceScan && r.failures.size() == 1 &&
           r.failures[0].find(fundora::fs::kChangedSinceScan) != std::string::npos;
}

}  // namespace

TEST(ItemIdentity, TakenFromWhatIsThereAndTellsKindsApart) {
    MacVolume v;
    const std::string folder = v.folder("/d");
    const std::string file = v.file("/f", "x");
    const std::string link = v.link("/l", folder);

    const ItemIdentity f = Path::identity(Url(folder));
    ASSERT_TRUE(f.known());
    EXPECT_EQ(f.kindName(), "folder");
    EXPECT_EQ(Path::identity(Url(file)).kindName(), "file");
    const ItemIdentity l = Path::identity(Url(link));
    EXPECT_EQ(l.kindName(), "link");  // the link itself, not its target
    // The link's inode differs from the folder's, which shows the identity belongs to the link
    // itself.
    EXPECT_NE(l.inode, f.inode);
    EXPECT_FALSE(Path::identity(Url(v.host("/missing"))).known());
    // typeNamed maps a kind name back to its type, so the two convert round-trip.
    EXPECT_EQ(ItemIdentity::typeNamed(f.kindName()), f.type);

    // A FileUrl records what was there when it was made.
    FileUrl scanned(Url(folder, true));
    // The identity is captured when the FileUrl is constructed, with or without the second
    // argument.
    EXPECT_EQ(scanned.identity, f);
    EXPECT_EQ(FileUrl(Url(folder, true), 7).identity, f);
}

// An item deleted by its scanned identity goes only while it is that object.
TEST(RemoveScanned, DeletesWhatTheScanListedAndNothingElse) {
    MacVolume v;
    v.file("/Containers/same/inside/a", "x");
    v.file("/Containers/file", "x");
    v.link("/Containers/link", v.host("/elsewhere"));
    const std::string canary = v.file("/elsewhere/keep", "precious");
    // A folder with contents, a file, and a link pointing outside the tree are each taken by
    // identity just after scanning, so each must go with no change reported.
    for (const char* name : {"same", "file", "link"}) {
        const Url url(v.host(std::string("/Containers/") + name));
        const FileUrl scanned(url);
        const RemoveReport r = Path::removeScanned(url, scanned.identity);
        EXPECT_TRUE(r.gone) << name;
        EXPECT_FALSE(r.changedSinceScan) << name;
        EXPECT_FALSE(exists(url.path)) << name;
    }
    // The link was removed as a link, so the folder it pointed to keeps its file.
    EXPECT_TRUE(exists(canary));
}

// Between the scan and the deletion the name came to mean something else.
TEST(RemoveScanned, LeavesWhatReplacedTheScannedItem) {
    MacVolume v;
    const std::string canary = v.file("/canary/keep", "precious");
    struct Case {
        const char* what;
        void (*replace)(const MacVolume&, const std::string& path);
    };
    // Each case makes the scanned name refer to a different object before the deletion runs.
    const Case cases[] = {
        {"folder deleted and made again",
         [](const MacVolume&, const std::string& p) {
             std::filesystem::remove_all(p);
             testsupport::writeFile(p + "/new", "someone else's");
         }},
        {"folder renamed away, another moved in",
         [](const MacVolume& vol, const std::string& p) {
             // The original folder keeps its inode under .old, and the folder moved in has an
             // identity of its own.
             std::filesystem::rename(p, p + ".old");
             std::filesystem::rename(vol.folder("/other"), p);
             testsupport::writeFile(p + "/new", "someone else's");
         }},
        {"folder swapped for a link to a folder outside",
         [](const MacVolume& vol, const std::string& p) {
             // The path becomes a link to the canary folder, which the deletion must not reach
             // through.
             std::filesystem::remove_all(p);
             ::symlink(vol.host("/canary").c_str(), p.c_str());
         }},
        {"folder swapped for a file",
         [](const MacVolume&, const std::string& p) {
             std::filesystem::remove_all(p);
             testsupport::writeFile(p, "a file now");
         }},
    };
    for (const auto& c : cases) {
        // The folder is created again each round, because the previous round removed everything at
        // the path.
        v.file("/Containers/com.x.y/data", "scanned");
        const std::string path = v.host("/Containers/com.x.y");
        const FileUrl scanned(Url(path, true));
        c.replace(v, path);
        ASSERT_TRUE(exists(path)) << c.what;
        // Only some replacements have a new file. The check further down confirms that
        // removeScanned left it exactly as it was.
        const bool replacementHasContents = exists(path + "/new");

        const RemoveReport r = Path::removeScanned(Url(path, true), scanned.identity);
        EXPECT_TRUE(leftAsChanged(r)) << c.what;
        EXPECT_TRUE(exists(path)) << c.what;
        EXPECT_EQ(exists(path + "/new"), replacementHasContents) << c.what;
        EXPECT_TRUE(exists(canary)) << c.what;
        // The replacement and the renamed original are cleared before the next case reuses the
        // name.
        std::filesystem::remove_all(path);
        std::filesystem::remove_all(path + ".old");
    }
}

// Each part of the identity counts alone: an inode number can come back after a
// deletion, so the birth time must tell the two objects apart.
TEST(RemoveScanned, EveryPartOfTheIdentityMustMatch) {
    MacVolume v;
    v.file("/Containers/com.x.y/data", "x");
    const std::string path = v.host("/Containers/com.x.y");
    const ItemIdentity real = Path::identity(Url(path));
    ASSERT_TRUE(real.known());
    // The birth-time variants below need a recorded birth time, so the test stops without one.
    ASSERT_TRUE(real.birth.has_value()) << "the test file system keeps no birth time";

    // Each variant copies the real identity and alters one part.
    auto changed = [&](auto mutate) {
        ItemIdentity id = real;
        mutate(id);
        return id;
    };
    // Each of these must stop the deletion on its own: a flipped nanosecond bit, one second less,
    // no birth time, a bumped inode or device, a different kind, or an empty identity.
    const ItemIdentity variants[] = {
        changed([](ItemIdentity& id) { id.birth->nanoseconds ^= 1; }),
        changed([](ItemIdentity& id) { id.birth->seconds -= 1; }),
        changed([](ItemIdentity& id) { id.birth.reset(); }),
        changed([](ItemIdentity& id) { id.inode += 1; }),
        changed([](ItemIdentity& id) { id.device += 1; }),
        changed([](ItemIdentity& id) { id.type = ItemIdentity::typeNamed("file"); }),
        ItemIdentity{},  // nothing was there at the scan
    };
    for (const auto& id : variants) {
        EXPECT_TRUE(leftAsChanged(Path::removeScanned(Url(path), id)));
        // After every refusal the folder's contents are still in place.
        EXPECT_TRUE(exists(path + "/data"));
    }
    // The unaltered identity still deletes, which shows the refusals above came from the altered
    // parts alone.
    EXPECT_TRUE(Path::removeScanned(Url(path), real).gone);
}

// The caller's check is asked once per item, before anything of it goes, with what the
// deletion holds: the item as found (a scanned folder as opened) and the folder holding
// it, open. A refusal leaves the whole item, with the check's reason.
TEST(RemoveScanned, TheCallersCheckJudgesEachItemBeforeAnythingGoes) {
    MacVolume v;
    // Every check must see this folder as the one holding the item.
    const ItemIdentity containers = Path::identity(Url(v.folder("/Containers")));
    struct Case {
        const char* name;
        bool scanned;
        bool refused;
    };
    const Case cases[] = {
        {"refused-folder", true, true},  {"folder", true, false},   {"refused-file", true, true},
        {"file", true, false},           {"refused-named", false, true}, {"named", false, false},
    };
    for (const auto& c : cases) {
        const std::string name = c.name;
        const std::string path = v.host("/Containers/" + name);
        // Names containing file become a file at the path itself. The others are folders holding a
        // file two levels down, so a refusal can be seen to keep nested content.
        const std::string inside = name.find("file") != std::string::npos ? path : path + "/Data/inside";
        // v.file takes a volume path, so the root prefix is cut from the host path.
        v.file(inside.substr(v.root().size()), "x");
        const ItemIdentity id = Path::identity(Url(path));
        int asked = 0;
        // The check receives the item's identity, an open descriptor of the holding folder, and
        // that folder's identity. identityOf on the descriptor must agree with the identity passed
        // in.
        auto check = [&](const ItemIdentity& item, int folderFd, const ItemIdentity& folder) -> const char* {
            ++asked;
            EXPECT_EQ(item, id) << name;
            EXPECT_EQ(folder.inode, containers.inode) << name;
            EXPECT_EQ(fundora::fs::identityOf(folderFd).inode, containers.inode) << name;
            // A returned reason refuses the item, and nullptr lets it go.
            return c.refused ? "refused by the check" : nullptr;
        };
        const RemoveReport r =
            c.scanned ? fundora::fs::removeScanned(path, id, check) : fundora::fs::removeTree(path, check);
        EXPECT_EQ(asked, 1) << name;
        EXPECT_EQ(r.gone, !c.refused) << name;
        EXPECT_EQ(exists(inside), c.refused) << name;
        if (c.refused) {
            ASSERT_EQ(r.failures.size(), 1u) << name;
            EXPECT_NE(r.failures[0].find("refused by the check"), std::string::npos) << name;
            // A refusal by the check is not counted as a change since the scan.
            EXPECT_FALSE(r.changedSinceScan) << name;
        }
    }
}

TEST(RemoveScanned, SomethingAlreadyGoneCountsAsGone) {
    MacVolume v;
    const std::string path = v.folder("/Containers/com.x.y");
    const ItemIdentity id = Path::identity(Url(path));
    ::rmdir(path.c_str());
    // Any message printed about the missing item is captured and discarded.
    testing::internal::CaptureStdout();
    const RemoveReport r = Path::removeScanned(Url(path), id);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(r.gone);
    EXPECT_FALSE(r.changedSinceScan);
}

// Which paths are never deleted is decided on the text alone; the guard is tested as
// such, never by handing "/" to a real deletion in the test process.
TEST(RemoveTree, RefusesVolumeRootsAndRelativeNames) {
    // A path is refused when it is empty, made only of slashes, or ends in a . or .. component
    // (ignoring a trailing slash).
    for (const char* p : {"/", "//", "///", "/tmp/..", "/tmp/.", "/tmp/../", "..", ".", "a/..", ""})
        EXPECT_TRUE(fundora::fs::refusalReason(p).has_value()) << p;
    // Components that merely contain dots, a trailing slash, and a plain relative name are
    // accepted.
    for (const char* p : {"/tmp/x", "/tmp/x/", "/a/...", "/a/.x", "x", "/a/b..", "/..x"})
        EXPECT_FALSE(fundora::fs::refusalReason(p).has_value()) << p;
}

// The one end-to-end case, in a child process whose "/" is a temporary tree.
TEST(RemoveTree, RefusalHoldsForARealRoot) {
    MacVolume v;
    v.file("/marker", "still here");
    auto status = testsupport::runInChild([&] {
        // chroot needs root. 77 reports that confinement failed, and the test then skips.
        if (::chroot(v.root().c_str()) != 0 || ::chdir("/") != 0) return 77;
        for (const char* p : {"/", "//", "/.", "/.."}) {
            // Every spelling of the real root must end with a recorded failure and never with
            // gone.
            RemoveReport r = fundora::fs::removeTree(p);
            if (r.gone || r.failureCount == 0) return 1;
        }
        struct stat st {};
        // The marker at the confined root shows nothing below "/" was deleted.
        return ::lstat("/marker", &st) == 0 ? 0 : 2;
    });
    ASSERT_TRUE(status.has_value());
    if (*status == 77) GTEST_SKIP() << "needs root to confine the child";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(exists(v.host("/marker")));
}
