/*
 * Exercises folder bookmarks, the grants built on them, and an index of granted folders kept in
 * user defaults. Bookmarks::create turns an existing folder into data. Bookmarks::resolve reads
 * that data back and flags it stale when the path now names another folder, and
 * Bookmarks::startAccessing opens only the folder that was resolved. SecureFolders stores bookmark
 * data under a key, restores it after SettingsGuard::restart, and asks a scripted chooser for
 * folders; FolderPermissions keeps the bookmarked paths as a "Bookmarks" array in a defaults
 * suite. Every test that installs a chooser uninstalls it before it ends.
 */
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "fundora/grants/FolderPermissions.h"
#include "fundora/grants/SecureFolders.h"
#include "fundora/settings/Bookmarks.h"
#include "support/ChildProcess.h"
#include "support/Settings.h"

using fundora::FolderPermissions;
using fundora::SecureFolders;
using fundora::Url;
using fundora::platform::PlistValue;
using fundora::platform::UserDefaults;
namespace Bookmarks = fundora::platform::Bookmarks;
namespace stdfs = std::filesystem;

namespace {
// Puts a different folder at the same path (a new inode, as the old one still exists meanwhile).
void replaceFolder(const std::string& path) {
    testsupport::makeFolders(path + ".new");
    // The .new and .old names are siblings of the path, so both renames stay on one file system,
    // which rename needs.
    stdfs::rename(path, path + ".old");
    stdfs::rename(path + ".new", path);
}
}  // namespace

TEST(Bookmarks, ResolveTheSameFolderOrReportStaleOrFail) {
    testsupport::TempDir dir;
    const std::string folder = dir.path() + "/Library";
    testsupport::makeFolders(folder);
    auto data = Bookmarks::create(Url(folder, true));
    ASSERT_TRUE(data.has_value());
    auto resolved = Bookmarks::resolve(*data);
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->url.path, folder);
    EXPECT_FALSE(resolved->stale);
    // Access opens only for a resolution that was not stale, and the returned handle names the
    // folder it opened.
    auto access = Bookmarks::startAccessing(*resolved);
    ASSERT_TRUE(access.has_value());
    EXPECT_EQ(access->folder().path, folder);

    // After the swap the data still resolves but is marked stale, and startAccessing refuses it;
    // once nothing is left at the path, resolve fails outright.
    replaceFolder(folder);
    auto stale = Bookmarks::resolve(*data);
    ASSERT_TRUE(stale.has_value());
    EXPECT_TRUE(stale->stale);
    EXPECT_FALSE(Bookmarks::startAccessing(*stale).has_value()) << "another folder at the path is not accessed";
    stdfs::remove_all(folder);
    EXPECT_FALSE(Bookmarks::resolve(*data).has_value());

    // Create needs an existing folder: a missing path and a plain file both give no data.
    EXPECT_FALSE(Bookmarks::create(Url(dir.path() + "/missing", true)).has_value());
    testsupport::writeFile(dir.path() + "/file");
    EXPECT_FALSE(Bookmarks::create(Url(dir.path() + "/file")).has_value());
}

TEST(Bookmarks, AccessIsToTheResolvedFolderNeverToALinkPutInItsPlace) {
    testsupport::TempDir dir;
    const std::string folder = dir.path() + "/Library", elsewhere = dir.path() + "/Elsewhere";
    testsupport::makeFolders(folder);
    testsupport::makeFolders(elsewhere);
    auto resolved = Bookmarks::resolve(*Bookmarks::create(Url(folder, true)));
    ASSERT_TRUE(resolved.has_value());
    // Between resolution and access the folder becomes a link to another folder.
    stdfs::rename(folder, dir.path() + "/Library.old");
    stdfs::create_directory_symlink(elsewhere, folder);
    // The earlier resolution is not taken on trust: the path is checked again when access starts
    // and is refused now that it is a link.
    EXPECT_FALSE(Bookmarks::startAccessing(*resolved).has_value());
}

TEST(Bookmarks, DataThatIsNotOursIsRefused) {
    testsupport::TempDir dir;
    auto good = *Bookmarks::create(Url(dir.path(), true));
    auto wrongVersion = good;
    wrongVersion[5] = 9;
    auto longer = good;
    longer.push_back('x');
    auto forged = good;  // same format, for a folder that does not exist
    const std::string missing = "/nonexistent-relikto-folder";
    // The valid data ends with the folder path's bytes, so everything before them is the header,
    // and the four bytes just before the path hold its length, most significant byte first. For
    // the 27-byte missing path, the loop writes 0, 0, 0, 27.
    const std::size_t header = good.size() - dir.path().size();
    forged.resize(header);
    for (int i = 0; i < 4; ++i)
        forged[header - 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(missing.size() >> (8 * (3 - i)));
    forged.insert(forged.end(), missing.begin(), missing.end());
    auto unknownFlags = good;
    // Each case alters one copy of valid data: byte 5, byte 6, one extra trailing byte, or the
    // path swapped for another.
    unknownFlags[6] = 0x80;
    // A fixed seed makes the 64 noise bytes the same on every run.
    std::mt19937 random(7);
    Bookmarks::Data noise(64);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    // The cases are empty data, noise, the first 10 bytes, and all but the last byte, besides the
    // altered copies.
    const Bookmarks::Data cases[] = {{}, noise, Bookmarks::Data(good.begin(), good.begin() + 10),
                                     Bookmarks::Data(good.begin(), good.end() - 1), wrongVersion, longer, forged, unknownFlags};
    // Every case must fail to resolve; the size printed on failure tells which case it was.
    for (const auto& c : cases) EXPECT_FALSE(Bookmarks::resolve(c).has_value()) << c.size();
}

TEST(SecureFolders, GrantsAreRestoredAfterARestartUnlessStale) {
    testsupport::SettingsGuard settings;
    testsupport::TempDir dir;
    const Url library(dir.path() + "/Library", true), apps(dir.path() + "/Applications", true);
    testsupport::makeFolders(library.path);
    testsupport::makeFolders(apps.path);

    // Restoring a key with nothing stored under it starts no access.
    SecureFolders::restore("Library");  // nothing stored yet
    EXPECT_FALSE(SecureFolders::isAccessed(library));
    SecureFolders::store(library, "Library");
    SecureFolders::store(apps, "Applications");
    EXPECT_TRUE(SecureFolders::areAccessed({library, apps}));
    // An empty list counts as all accessed.
    EXPECT_TRUE(SecureFolders::areAccessed({}));

    // A new process: nothing accessed until restored from the stored bookmarks.
    SecureFolders::stopAccessing(library);
    SecureFolders::stopAccessing(apps);
    EXPECT_FALSE(SecureFolders::isAccessed(library));
    // Access is stopped first, so after the restart only restore can start it again, as in a new
    // process.
    settings.restart();
    replaceFolder(apps.path);  // the bookmark of Applications is stale now
    // Each key is restored on its own: the stale Applications entry stays inactive, while Library
    // still gets access.
    SecureFolders::restore(std::vector<std::string>{"Library", "Applications"});
    EXPECT_TRUE(SecureFolders::isAccessed(library));
    EXPECT_FALSE(SecureFolders::isAccessed(apps));

    // Granting again overwrites the stale data.
    SecureFolders::store(apps, "Applications");
    SecureFolders::stopAccessing(apps);
    SecureFolders::restore("Applications");
    EXPECT_TRUE(SecureFolders::isAccessed(apps));

    // Data that is not a bookmark of ours leaves the grant inactive.
    UserDefaults::standard()->set("Forged", PlistValue(PlistValue::Data{'R', 'L', 'K', 'B', 'M', 1, 0}));
    SecureFolders::restore("Forged");
    // Only Library and Applications are accessed; the forged key added nothing.
    EXPECT_EQ(SecureFolders::accessedUrls().size(), 2u);

    // Storing a folder that does not exist writes nothing under its key.
    SecureFolders::store(Url(dir.path() + "/never-existed", true), "Nothing");
    EXPECT_FALSE(UserDefaults::standard()->data("Nothing").has_value());

    // Unknown keys in the list are ignored, and only listed keys are removed, so Applications
    // keeps its data.
    SecureFolders::removeBookmarks({"Library", "Unknown"});
    EXPECT_FALSE(UserDefaults::standard()->data("Library").has_value());
    EXPECT_TRUE(UserDefaults::standard()->data("Applications").has_value());
    SecureFolders::stopAccessing(library);
    SecureFolders::stopAccessing(apps);
}

TEST(SecureFolders, OpenPanelSheetsStoreTheChoice) {
    testsupport::SettingsGuard settings;
    testsupport::TempDir dir;
    // A ScriptedChooser with no answer set acts as a cancelled panel.
    auto chooser = std::make_shared<testsupport::ScriptedChooser>();
    fundora::platform::installFolderChooser(chooser);
    const Url chosen(dir.path(), true);

    std::optional<bool> granted;
    // The callback has run by the time requestAccess returns here, which is why the result is
    // checked on the next line.
    SecureFolders::requestAccess(nullptr, chosen, "Home", "Grant", [&](bool ok) { granted = ok; });
    EXPECT_EQ(granted, false);  // cancelled
    chooser->answer = chosen;
    // The directory the panel shows differs from its answer; what is granted is the answer.
    chooser->shownDirectory = Url("/shown", true);
    SecureFolders::requestAccess(nullptr, chosen, "Home", "Grant", [&](bool ok) { granted = ok; });
    EXPECT_EQ(granted, true);
    EXPECT_TRUE(SecureFolders::isAccessed(chosen));
    EXPECT_EQ(chooser->requests.back().prompt, "Grant");

    // The variant answers the folder granted, not the folder the panel showed last.
    std::optional<std::optional<Url>> granted2;
    // Without a directory to show, this variant hands back the granted folder, and nullopt on
    // cancel.
    SecureFolders::requestAccess(nullptr, std::optional<Url>{}, "Home", "Grant",
                                 [&](std::optional<Url> d) { granted2 = d; });
    ASSERT_TRUE(granted2.has_value());
    EXPECT_EQ(*granted2, chosen);
    chooser->answer.reset();
    SecureFolders::requestAccess(nullptr, std::optional<Url>{}, "Home", "Grant",
                                 [&](std::optional<Url> d) { granted2 = d; });
    EXPECT_EQ(*granted2, std::nullopt);
    fundora::platform::installFolderChooser(nullptr);
    SecureFolders::stopAccessing(chosen);
}

TEST(FolderPermissions, KeepsAnIndexOfGrantedFolders) {
    testsupport::SettingsGuard settings;
    testsupport::TempDir dir;
    const Url a(dir.path() + "/a", true), b(dir.path() + "/b", true);
    testsupport::makeFolders(a.path);
    testsupport::makeFolders(b.path);
    // The suite "client" is kept apart from the standard defaults used by SecureFolders.
    auto defaults = UserDefaults::suite("client");
    {
        FolderPermissions store(defaults);
        EXPECT_TRUE(store.containsAll({}));
        EXPECT_FALSE(store.containsAll({a}));
        store.add(a);
        // Adding a folder twice keeps two index entries with one path, but count counts distinct
        // folders: three keys, count 2. The missing folder adds nothing.
        store.add(a);
        store.add(b);
        store.add(Url(dir.path() + "/missing", true));
        EXPECT_EQ(store.keys(), (std::vector<std::string>{a.path, a.path, b.path}));
        EXPECT_EQ(store.count(), 2);
        // The stored "Bookmarks" array mirrors keys, duplicates included.
        EXPECT_EQ(defaults->stringArray("Bookmarks")->size(), 3u);
        store.remove(a.path);  // both entries go
        EXPECT_EQ(store.keys(), std::vector<std::string>{b.path});
        EXPECT_FALSE(store.contains(a));
        EXPECT_TRUE(store.containsAll({b}));
    }
    // The reopened store reads its index back from the saved settings.
    settings.restart();
    {
        FolderPermissions reopened(UserDefaults::suite("client"));
        EXPECT_EQ(reopened.keys(), std::vector<std::string>{b.path});
        EXPECT_TRUE(reopened.contains(b));
        // Removing by Url also deletes the bookmark data stored under the path key.
        reopened.remove(b);
        EXPECT_FALSE(UserDefaults::suite("client")->data(b.path).has_value());
    }
    settings.restart();
    EXPECT_EQ(FolderPermissions(UserDefaults::suite("client")).count(), 0);
}

TEST(FolderPermissions, AnIndexHoldingANumberRestoresNothing) {
    testsupport::SettingsGuard settings;
    testsupport::TempDir dir;
    auto defaults = UserDefaults::suite("client");
    const Url a(dir.path(), true);
    // Bookmark data lives under the folder path as key, and "Bookmarks" lists those paths.
    defaults->set(a.path, PlistValue(*Bookmarks::create(a)));
    // One element that is not a string voids the whole index: count is 0 even though a's data is
    // valid.
    defaults->set("Bookmarks", PlistValue(PlistValue::Array{PlistValue(a.path), PlistValue(std::int64_t{3})}));
    EXPECT_EQ(FolderPermissions(defaults).count(), 0);
    defaults->set("Bookmarks", PlistValue(PlistValue::Array{PlistValue(a.path)}));
    EXPECT_EQ(FolderPermissions(defaults).count(), 1);
    // An entry whose value is a string and not data restores nothing.
    defaults->set(a.path, PlistValue("not a bookmark"));
    EXPECT_EQ(FolderPermissions(defaults).count(), 0);
}

TEST(FolderPermissions, OpenPanelUsesTheAllowText) {
    testsupport::SettingsGuard settings;
    testsupport::TempDir dir;
    auto chooser = std::make_shared<testsupport::ScriptedChooser>();
    chooser->answer = Url(dir.path(), true);
    fundora::platform::installFolderChooser(chooser);
    FolderPermissions store(UserDefaults::suite("client"));
    std::optional<Url> got;
    // FolderPermissions asks with the prompt "Allow" and adds the chosen folder to the store.
    store.requestAccess(nullptr, Url(dir.path(), true), [&](std::optional<Url> u) { got = u; });
    fundora::platform::installFolderChooser(nullptr);
    EXPECT_EQ(chooser->requests.at(0).prompt, "Allow");
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(store.contains(*got));
}

// --- grants the onboarding relies on ---------------------------------------------

TEST(Bookmarks, AFolderDeletedAndMadeAgainIsAnotherFolder) {
    testsupport::TempDir dir;
    const std::string folder = dir.path() + "/Library";
    testsupport::makeFolders(folder);
    // The before and after stats only feed the failure message, telling whether the inode number
    // was reused; the test requires stale either way.
    struct stat before {};
    ::stat(folder.c_str(), &before);
    auto data = Bookmarks::create(Url(folder, true));
    ASSERT_TRUE(data.has_value());
    // Delete first, then make: the file system may hand out the same inode number.
    ASSERT_EQ(::rmdir(folder.c_str()), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    struct stat after {};
    ::stat(folder.c_str(), &after);
    auto resolved = Bookmarks::resolve(*data);
    ASSERT_TRUE(resolved.has_value());
    EXPECT_TRUE(resolved->stale) << "inode reused: " << (before.st_ino == after.st_ino);
    // A link put where the folder was is not the folder either.
    ASSERT_EQ(::rmdir(folder.c_str()), 0);
    testsupport::makeFolders(dir.path() + "/elsewhere");
    stdfs::create_directory_symlink(dir.path() + "/elsewhere", folder);
    // A link left at the path, leading to another folder, also resolves as stale.
    EXPECT_TRUE(Bookmarks::resolve(*data)->stale);
}

TEST(Bookmarks, AFolderChosenThroughALinkIsStoredAsTheFolderItLeadsTo) {
    testsupport::SettingsGuard settings;
    testsupport::TempDir dir;
    const std::string real = dir.path() + "/real/Library";
    testsupport::makeFolders(real);
    stdfs::create_directory_symlink(dir.path() + "/real", dir.path() + "/link");
    const Url throughLink(dir.path() + "/link/Library", true);
    // Links in the path are resolved when the data is made, so folderOf reads back real/Library.
    auto data = Bookmarks::create(throughLink);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(Bookmarks::folderOf(*data)->path, real);
    // Store answers the folder it actually stored, which is the real path.
    EXPECT_EQ(SecureFolders::store(throughLink, "Library"), Url(real, true));
    // Granted is what the paths name: the folder, asked for either way.
    EXPECT_TRUE(SecureFolders::isAccessed(Url(real, true)));
    EXPECT_TRUE(SecureFolders::isAccessed(throughLink));
    EXPECT_TRUE(SecureFolders::nameSameFolder(throughLink, Url(real, true)));
    // Neither the granted folder's parent nor the link folder itself names the granted folder.
    EXPECT_FALSE(SecureFolders::isAccessed(Url(dir.path() + "/real", true)));
    EXPECT_FALSE(SecureFolders::nameSameFolder(throughLink, Url(dir.path() + "/link", true)));
    SecureFolders::stopAccessing(Url(real, true));

    // Below another volume root, a folder whose link leads out of it is refused.
    testsupport::MacVolume volume;
    // The installed volume stays in effect while guard lives.
    auto guard = volume.install();
    // With the volume installed, a host folder outside its root is refused, while the root itself
    // is accepted.
    EXPECT_FALSE(Bookmarks::create(Url(real, true)).has_value());
    EXPECT_TRUE(Bookmarks::create(Url(volume.root(), true)).has_value());
    // A link of the volume means a path on the volume.
    volume.folder("/Users/tester/Library");
    // The link's target is a volume path, read below the volume root, so Shortcut resolves to
    // host("/Users/tester/Library").
    volume.link("/Users/tester/Shortcut", "/Users/tester/Library");
    auto onVolume = Bookmarks::create(Url(volume.host("/Users/tester/Shortcut"), true));
    ASSERT_TRUE(onVolume.has_value());
    EXPECT_EQ(Bookmarks::folderOf(*onVolume)->path, volume.host("/Users/tester/Library"));
    volume.link("/Users/tester/Out", real);  // read as a path on the volume, where nothing is
    EXPECT_FALSE(Bookmarks::create(Url(volume.host("/Users/tester/Out"), true)).has_value());
}

TEST(SecureFolders, AGrantThatCouldNotBeStoredIsNotGranted) {
    testsupport::TempDir dir, config;
    testsupport::writeFile(config.path() + "/file");
    // Settings writes fail from here on, because a file stands where the config folder would be
    // made.
    UserDefaults::setConfigFolder(config.path() + "/file/below");  // no folder can be made here
    auto chooser = std::make_shared<testsupport::ScriptedChooser>();
    chooser->answer = Url(dir.path(), true);
    fundora::platform::installFolderChooser(chooser);
    // Silences anything printed while the writes fail; GetCapturedStdout ends the capture.
    testing::internal::CaptureStdout();
    EXPECT_EQ(SecureFolders::store(Url(dir.path(), true), "Home"), std::nullopt);
    EXPECT_FALSE(SecureFolders::isAccessed(Url(dir.path(), true)));
    std::optional<bool> ok;
    SecureFolders::requestAccess(nullptr, Url(dir.path(), true), "Home", "Grant", [&](bool b) { ok = b; });
    // The chooser did answer, yet the result is false because the grant could not be stored.
    EXPECT_EQ(ok, false);
    std::optional<std::optional<Url>> granted;
    SecureFolders::requestAccess(nullptr, std::optional<Url>{}, "Home", "Grant",
                                 [&](std::optional<Url> u) { granted = u; });
    // The outer optional shows the callback ran, and the inner nullopt shows nothing was granted.
    EXPECT_EQ(granted, std::optional<std::optional<Url>>(std::in_place, std::nullopt));

    FolderPermissions store(UserDefaults::suite("client"));
    // FolderPermissions adds nothing to its index either.
    EXPECT_EQ(store.add(Url(dir.path(), true)), std::nullopt);
    EXPECT_EQ(store.count(), 0);
    EXPECT_TRUE(store.keys().empty());
    std::optional<std::optional<Url>> added;
    store.requestAccess(nullptr, Url(dir.path(), true), [&](std::optional<Url> u) { added = u; });
    EXPECT_EQ(added, std::optional<std::optional<Url>>(std::in_place, std::nullopt));
    testing::internal::GetCapturedStdout();
    fundora::platform::installFolderChooser(nullptr);
    // An empty path returns to the default config folder; the grant is checked once more
    // afterwards.
    UserDefaults::setConfigFolder("");
    EXPECT_FALSE(SecureFolders::isAccessed(Url(dir.path(), true)));
}

TEST(FolderPermissions, AFolderMissingAtOneStartStaysStoredForTheNext) {
    testsupport::SettingsGuard settings;
    testsupport::TempDir dir;
    const Url disk(dir.path() + "/disk", true), other(dir.path() + "/other", true);
    testsupport::makeFolders(disk.path);
    testsupport::makeFolders(other.path);
    const std::string parked = dir.path() + "/parked";
    {
        FolderPermissions store(UserDefaults::suite("client"));
        ASSERT_EQ(store.add(disk), disk);
    }
    // The disk is away for one start (moved off its path, as when unplugged).
    stdfs::rename(disk.path, parked);
    settings.restart();
    {
        FolderPermissions store(UserDefaults::suite("client"));
        // The absent folder is not contained, but it is still listed in keys.
        EXPECT_FALSE(store.contains(disk));
        EXPECT_EQ(store.keys(), std::vector<std::string>{disk.path});
        ASSERT_EQ(store.add(other), other);  // a write must not drop the absent folder
    }
    stdfs::rename(parked, disk.path);
    settings.restart();
    FolderPermissions store(UserDefaults::suite("client"));
    EXPECT_TRUE(store.contains(disk));
    EXPECT_TRUE(store.contains(other));
    // Keys keep the order of adding: disk, then other.
    EXPECT_EQ(store.keys(), (std::vector<std::string>{disk.path, other.path}));
}

TEST(FolderPermissions, AStoreReleasedWhileThePanelIsOpenGrantsNothing) {
    testsupport::SettingsGuard settings;
    testsupport::TempDir dir;
    auto chooser = std::make_shared<testsupport::ScriptedChooser>();
    // With answerLater, requests wait in pending until answerPending answers them.
    chooser->answerLater = true;
    chooser->answer = Url(dir.path(), true);
    fundora::platform::installFolderChooser(chooser);
    std::optional<std::optional<Url>> late, kept;
    {
        auto store = std::make_unique<FolderPermissions>(UserDefaults::suite("client"));
        store->requestAccess(nullptr, Url(dir.path(), true), [&](std::optional<Url> u) { late = u; });
    }
    FolderPermissions alive(UserDefaults::suite("client"));
    alive.requestAccess(nullptr, Url(dir.path(), true), [&](std::optional<Url> u) { kept = u; });
    ASSERT_EQ(chooser->pending.size(), 2u);
    chooser->answerPending();  // the first store is gone: under ASan a use would be reported
    fundora::platform::installFolderChooser(nullptr);
    // The released store's callback still runs, but with nullopt, while the live store gets the
    // folder and lists it once.
    EXPECT_EQ(late, std::optional<std::optional<Url>>(std::in_place, std::nullopt));
    EXPECT_EQ(kept, std::optional<std::optional<Url>>(Url(dir.path(), true)));
    EXPECT_EQ(alive.keys(), std::vector<std::string>{dir.path()});
}

namespace {
// Runs a command; its first output line, none when it failed.
std::optional<std::string> firstLine(const std::string& command) {
    // Stderr is discarded, so the tool's errors stay out of the test output.
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return std::nullopt;
    // fgets reads at most 255 characters, so a longer first line is cut short.
    char line[256] = {};
    const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
    // A nonzero exit status or no line at all gives nullopt, even when some output was read.
    if (::pclose(pipe) != 0 || !got) return std::nullopt;
    // Trailing newlines and spaces are trimmed: "x \n" becomes "x".
    std::string out(line);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}
}  // namespace

TEST(Bookmarks, ADiskBackUnderAnotherDeviceNumberKeepsItsGrant) {
    testsupport::TempDir dir;
    const std::string image = dir.path() + "/disk.img", mnt = dir.path() + "/mnt";
    testsupport::makeFolders(mnt);
    // The skip code differs from the 0, 1 and 2 results the child reports, and the parent turns it
    // into a test skip.
    constexpr int kSkip = 77;
    // In a child with its own mount table: nothing is mounted in the test's namespace.
    auto status = testsupport::runInChild([&]() -> int {
        // Making / recursively private keeps the child's mounts from propagating to other mount
        // namespaces; lacking the privilege for either step skips the test.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return kSkip;
        // A 16 MiB image is formatted as ext4 for the loop device.
        if (std::system(("truncate -s 16M " + image + " && mkfs.ext4 -q -F " + image + " >/dev/null 2>&1").c_str()) != 0)
            return kSkip;
        // losetup -f --show attaches the image to the first free loop device and prints that
        // device's name.
        auto first = firstLine("losetup -f --show " + image);
        if (!first) return kSkip;
        // If the mount fails, the device is detached before skipping.
        if (::mount(first->c_str(), mnt.c_str(), "ext4", 0, nullptr) != 0) {
            std::system(("losetup -d " + *first).c_str());
            return kSkip;
        }
        const std::string folder = mnt + "/Library";
        ::mkdir(folder.c_str(), 0755);
        struct stat st1 {};
        ::stat(folder.c_str(), &st1);
        // The bookmark is made while the first device is mounted, and st1 records that device's
        // number.
        auto data = Bookmarks::create(Url(folder, true));
        ::umount(mnt.c_str());
        // The first device stays attached, so the disk comes back under another one.
        auto second = firstLine("losetup -f --show " + image);
        int result = kSkip;
        if (second && ::mount(second->c_str(), mnt.c_str(), "ext4", 0, nullptr) == 0) {
            struct stat st2 {};
            ::stat(folder.c_str(), &st2);
            auto resolved = data ? Bookmarks::resolve(*data) : std::nullopt;
            // The same device number means the case cannot be tested here, so the child skips;
            // otherwise 1 means not resolved, 2 means stale, and 0 passes.
            if (st1.st_dev == st2.st_dev) result = kSkip;
            else if (!resolved) result = 1;
            else result = resolved->stale ? 2 : 0;
            ::umount(mnt.c_str());
        }
        // Both devices are detached on every path that attached them.
        if (second) std::system(("losetup -d " + *second).c_str());
        std::system(("losetup -d " + *first).c_str());
        return result;
    });
    ASSERT_TRUE(status.has_value());
    if (*status == kSkip) GTEST_SKIP() << "loop devices or mounting not available here";
    EXPECT_EQ(*status, 0) << "1: not resolved, 2: reported stale";
}

// A volume whose root is reached through a link of this machine (a linked /mnt or
// temporary folder), and a home that is a link on the volume: the folder the card asks
// for, chosen as written, is granted and restored.
TEST(SecureFolders, GrantsThroughALinkedRootAndALinkedHome) {
    testsupport::SettingsGuard settings;
    testsupport::TempDir dir;
    testsupport::MacVolume volume(dir.path() + "/disks/mac", "ann");
    // dir/mnt links to dir/disks, so dir/mnt/mac reaches the same volume through a link.
    stdfs::create_directory_symlink(dir.path() + "/disks", dir.path() + "/mnt");
    volume.folder("/Users/Shared");
    // The home moves under /Users/Shared, and a link is left at /Users/ann.
    stdfs::rename(volume.host("/Users/ann"), volume.host("/Users/Shared/ann"));
    volume.link("/Users/ann", "/Users/Shared/ann");
    auto context = volume.context();
    // The context names the volume through the linked root, and hostPath builds on that root.
    context.volumeRoot = dir.path() + "/mnt/mac";
    testsupport::ContextGuard guard(context);
    const Url library(context.hostPath("/Users/ann/Library"), true);
    const Url home(context.hostPath("/Users/ann"), true);

    // Stored below the root as it was named, the home's link resolved on the volume.
    auto stored = SecureFolders::store(library, "Library");
    ASSERT_TRUE(stored.has_value());
    // The stored path keeps the root as it was named, while the home's link is resolved on the
    // volume.
    EXPECT_EQ(stored->path, context.hostPath("/Users/Shared/ann/Library"));
    ASSERT_TRUE(SecureFolders::store(home, "ann").has_value());
    EXPECT_TRUE(SecureFolders::isAccessed(library));
    EXPECT_TRUE(SecureFolders::isAccessed(home));
    // Granting a folder below /Users does not grant /Users itself.
    EXPECT_FALSE(SecureFolders::isAccessed(Url(context.hostPath("/Users"), true)));

    // After a restart, the same.
    for (const auto& url : SecureFolders::accessedUrls()) SecureFolders::stopAccessing(url);
    settings.restart();
    EXPECT_FALSE(SecureFolders::isAccessed(library));
    // Both keys are restored after the restart, and both grants come back.
    SecureFolders::restore(std::vector<std::string>{"Library", "ann"});
    EXPECT_TRUE(SecureFolders::isAccessed(library));
    EXPECT_TRUE(SecureFolders::isAccessed(home));
    for (const auto& url : SecureFolders::accessedUrls()) SecureFolders::stopAccessing(url);
}
