// Putting back trusts nothing the record says that the file system does not confirm:
// an edited record, or folders changed since the move, put nothing anywhere.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "fundora/Path.h"
#include "fundora/protection/ProtectedItems.h"
#include "fundora/trash/TrashCan.h"
#include "support/ChildProcess.h"
#include "support/FlatpakHome.h"
#include "support/MacVolume.h"

using namespace fundora::trash;
using testsupport::FlatpakHome;
using testsupport::MacVolume;

namespace {

// A single deletion time in seconds since the epoch, shared by every move in this file.
constexpr std::int64_t kWhen = 1'800'000'000;

// lstat does not follow links, so a symbolic link, even a dangling one, counts as existing.
bool exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

fundora::fs::ItemIdentity identity(const std::string& hostPath) { return fundora::Path::identity(fundora::Url(hostPath)); }

// Puts back with the current home's Trash and the current volume's protected items, the same
// context the moves here use.
std::optional<std::string> putBack(const TrashedItem& item) {
    return fundora::trash::putBack(item, TrashCan::forCurrentHome(),
                                   fundora::protection::ProtectedItems::ofCurrentVolume());
}

// A nullopt reason means the item was put back, so contains is false for it.
bool contains(const std::optional<std::string>& reason, const std::string& part) {
    return reason && reason->find(part) != std::string::npos;
}

// A home on this computer whose ~/.var/app/org.example.Gone was moved to the Trash, a
// folder outside the home with a file in it, and another item's record in the Trash.
struct MovedOnThisComputer {
    FlatpakHome h;
    // Members initialise in declaration order, so the home is installed before the data folder is
    // made and moved.
    testsupport::ContextGuard guard = h.install();
    testsupport::TempDir elsewhere;
    std::string place = h.data("org.example.Gone", 10);
    TrashedItem item;
    std::string outsideFile = elsewhere.path() + "/victim";
    std::string otherRecord = h.home() + "/.local/share/Trash/info/other.trashinfo";

    MovedOnThisComputer() {
        testsupport::writeFile(outsideFile, "not Relikto's");
        testsupport::makeFolders(h.home() + "/Documents");
        // The move is given the folder's current identity, as a scan would have recorded it just
        // before.
        MoveOutcome moved = moveToTrash(place, identity(place), 10, TrashCan::forCurrentHome(), kWhen);
        EXPECT_TRUE(moved.moved) << moved.reason;
        // If the move failed, item stays default-constructed and the later checks fail instead of
        // dereferencing nothing.
        if (moved.moved) item = *moved.moved;
        testsupport::writeFile(otherRecord, "[Trash Info]\nPath=/elsewhere\n");
    }
    // Whatever was refused, the item is still in the Trash with its record, and every
    // other file is where it was.
    void expectNothingMoved() const {
        // The object at the trashed path still has the recorded identity, so it was neither moved
        // nor replaced.
        EXPECT_EQ(identity(item.trashedPath), item.identity);
        EXPECT_TRUE(exists(item.infoPath));
        EXPECT_FALSE(exists(place));
        EXPECT_TRUE(exists(outsideFile));
        EXPECT_TRUE(exists(otherRecord));
        EXPECT_TRUE(exists(h.home() + "/Documents"));
        // The outside folder holds only its one file, so nothing was restored into it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere.path()), {}), 1);
    }
};

}  // namespace

TEST(PutBack, AnEditedRecordIsRefusedItemByItemAndNothingMoves) {
    // Each case edits one field, or a pair kept consistent with each other, and gives the phrase
    // the refusal must contain.
    const struct {
        const char* what;
        std::function<void(MovedOnThisComputer&, TrashedItem&)> edit;
        const char* reason;
    } cases[] = {
        {"the home as the trashed item",
         [](auto& m, auto& i) { i.trashedPath = m.h.home(), i.identity = identity(m.h.home()); },
         "is not an item of the Trash"},
        {"a folder outside the home as the trashed item",
         [](auto& m, auto& i) { i.trashedPath = m.elsewhere.path(), i.identity = identity(m.elsewhere.path()); },
         "is not an item of the Trash"},
        {"a trashed path climbing out of the Trash",
         [](auto& m, auto& i) {
             // The path starts inside the Trash's files folder, but the ".." steps lead to
             // Documents. The identity matches Documents, so only resolving the location can catch
             // it.
             i.trashedPath = m.h.home() + "/.local/share/Trash/files/../../../../Documents";
             i.identity = identity(m.h.home() + "/Documents");
         },
         "is not an item of the Trash"},
        {"a file outside the Trash as its record",
         [](auto& m, auto& i) { i.infoPath = m.outsideFile; }, "is not the Trash's own record of it"},
        {"another item's record", [](auto& m, auto& i) { i.infoPath = m.otherRecord; },
         "is not the Trash's own record of it"},
        {"a place outside the home",
         [](auto& m, auto& i) { i.originalPath = m.elsewhere.path() + "/restored"; }, "is not inside"},
        {"a place climbing out of the home",
         [](auto& m, auto& i) { i.originalPath = m.h.home() + "/../../restored"; }, "is not inside"},
        {"no folder identity (an older record)", [](auto&, auto& i) { i.folderIdentity = {}; },
         kNoFolderIdentity},
        {"no identity", [](auto&, auto& i) { i.identity = {}; }, "recorded without its identity"},
        {"the identity of another object",
         [](auto& m, auto& i) { i.identity = identity(m.h.home() + "/Documents"); }, kNotTheMovedItem},
        {"the identity of another folder it came from",
         [](auto& m, auto& i) { i.folderIdentity = identity(m.h.home() + "/Documents"); },
         "not the folder it was moved from"},
        {"another place in the home than the Trash's record names",
         [](auto& m, auto& i) {
             // Place and folder identity agree with each other here, so only the comparison with
             // the Trash's own record can catch the change.
             i.originalPath = m.h.home() + "/Documents/org.example.Gone";
             i.folderIdentity = identity(m.h.home() + "/Documents");
         },
         "missing or names another place"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh home for each case means each refusal is judged against an untouched Trash.
        MovedOnThisComputer m;
        // Only the copy is edited; m.item stays the honest record used afterwards.
        TrashedItem edited = m.item;
        c.edit(m, edited);
        const auto why = putBack(edited);
        EXPECT_TRUE(contains(why, c.reason)) << why.value_or("put back");
        m.expectNothingMoved();
        EXPECT_FALSE(exists(m.h.home() + "/Documents/org.example.Gone"));
        // The honest record still works: the refusal changed nothing.
        EXPECT_EQ(putBack(m.item), std::nullopt);
        // The honest put back returns the very object that was moved, not a copy.
        EXPECT_EQ(identity(m.place), m.item.identity);
    }
}

TEST(PutBack, ARecordNamingTheVolumesHomeMovesNothing) {
    MacVolume v{"ann"};
    auto guard = v.install();
    const std::string folder = v.libraryFolder("Containers/com.gone.App", 10);
    MoveOutcome moved = moveToTrash(folder, identity(folder), 10, TrashCan::forCurrentHome(), kWhen);
    ASSERT_TRUE(moved.moved) << moved.reason;
    TrashedItem home = *moved.moved;
    // The record claims that the volume's home itself is the trashed item.
    home.trashedPath = v.hostHome();
    home.identity = identity(v.hostHome());
    home.originalPath = v.host("/Users/Shared/ann");
    // /Users/Shared is made so that the claimed folder identity is that of a real folder.
    v.folder("/Users/Shared");
    home.folderIdentity = identity(v.host("/Users/Shared"));
    EXPECT_TRUE(contains(putBack(home), "is not an item of the Trash"));
    // The home's Library still stands, so the home was not moved anywhere.
    EXPECT_TRUE(exists(v.hostHome("Library")));
    EXPECT_FALSE(exists(v.host("/Users/Shared/ann")));

    TrashedItem withRecord = *moved.moved;
    // The record path is pointed into the home's Library/Preferences instead of the Trash.
    withRecord.infoPath = v.hostHome("Library/Preferences");
    EXPECT_TRUE(contains(putBack(withRecord), "is not the Trash's own record of it"));
    // The unedited record still puts the item back after both refusals.
    EXPECT_EQ(putBack(*moved.moved), std::nullopt);
    EXPECT_TRUE(exists(folder));
}

// An honest record, and the folder the item came from swapped after the move: for a
// link (the item would land wherever it points) or for another folder.
TEST(PutBack, AFolderSwappedAfterTheMoveIsRefused) {
    const struct {
        const char* swapped;  // below the home
        bool link;
        const char* reason;
    } cases[] = {
        {".var/app", true, ".var/app is a symbolic link"},
        {".var", true, ".var is a symbolic link"},
        {".var/app", false, "not the folder it was moved from"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.swapped);
        MovedOnThisComputer m;
        const std::string swapped = m.h.home() + "/" + c.swapped;
        // Renaming keeps the old folder aside, so whatever now stands at the path is a different
        // object.
        std::filesystem::rename(swapped, swapped + ".old");
        if (c.link) {
            testsupport::makeFolders(m.elsewhere.path() + "/app");
            // For .var the link targets elsewhere itself, so .var/app resolves to elsewhere/app;
            // for .var/app it targets elsewhere/app directly. Either way, an item put back would
            // land in elsewhere/app.
            std::filesystem::create_directory_symlink(m.elsewhere.path() + (std::string(c.swapped) == ".var" ? "" : "/app"),
                                                      swapped);
        } else {
            // A plain new folder at the same path has a different identity from the one recorded.
            testsupport::makeFolders(swapped);
        }
        const auto why = putBack(m.item);
        EXPECT_TRUE(contains(why, c.reason)) << why.value_or("put back");
        EXPECT_EQ(identity(m.item.trashedPath), m.item.identity);
        EXPECT_TRUE(exists(m.item.infoPath));
        // Nothing was put through the link into the folder it points to.
        EXPECT_FALSE(exists(m.elsewhere.path() + "/app/org.example.Gone"));
        EXPECT_FALSE(exists(m.place));
    }
}

TEST(PutBack, AMacVolumesFolderSwappedForALinkIsRefused) {
    MacVolume v{"ann"};
    auto guard = v.install();
    const std::string folder = v.libraryFolder("Containers/com.gone.App", 10);
    v.folder("/Users/ann/Documents");
    MoveOutcome moved = moveToTrash(folder, identity(folder), 10, TrashCan::forCurrentHome(), kWhen);
    ASSERT_TRUE(moved.moved) << moved.reason;
    // The real Containers folder is kept aside so that a link can take its path.
    std::filesystem::rename(v.hostHome("Library/Containers"), v.hostHome("Library/Containers.old"));
    v.link("/Users/ann/Library/Containers", "../Documents");  // relative: it leads there on this computer too
    EXPECT_TRUE(contains(putBack(*moved.moved), "Library/Containers is a symbolic link"));
    // The item did not land in Documents, where the link leads.
    EXPECT_FALSE(exists(v.hostHome("Documents/com.gone.App")));
    EXPECT_EQ(identity(moved.moved->trashedPath), moved.moved->identity);
}

// A protected folder is never put anywhere, even when it stands in the Trash under the
// recorded name with the recorded identity (here: the home's Library mounted there).
TEST(PutBack, AProtectedFolderInTheTrashIsNeverMoved) {
    MacVolume v{"ann"};
    const std::string inTrash = v.folder("/Users/ann/.Trash/com.gone.App");
    v.folder("/Users/ann/Library/Caches");
    // The private mount namespace and bind mount stay inside the child, and the status 77 marks a
    // machine that refuses them.
    auto status = testsupport::runInChild([&] {
        if (!testsupport::enterPrivateMounts()) return 77;
        // Bind-mounting the home's Library onto the Trash entry makes the object at the trashed
        // path the Library itself.
        if (::mount(v.hostHome("Library").c_str(), inTrash.c_str(), nullptr, MS_BIND, nullptr) != 0) return 77;
        auto guard = v.install();
        TrashedItem item;
        item.originalPath = v.hostHome("Library/Caches/com.gone.App");
        item.trashedPath = inTrash;
        // The identity is read after the mount, so it matches what stands there and only the
        // protection check is left to refuse.
        item.identity = identity(inTrash);
        item.folderIdentity = identity(v.hostHome("Library/Caches"));
        const auto why = putBack(item);
        if (!contains(why, fundora::protection::kProtectedReason)) {
            // The actual outcome goes to stderr, so a failure in the child can be read.
            std::fprintf(stderr, "%s\n", why.value_or("put back").c_str());
            return 1;
        }
        // Status 2 means something appeared at the recorded place despite the refusal.
        return exists(v.hostHome("Library/Caches/com.gone.App")) ? 2 : 0;
    });
    ASSERT_TRUE(status.has_value());
    if (*status == 77) GTEST_SKIP() << "this machine does not allow a private mount";
    EXPECT_EQ(*status, 0);
}
