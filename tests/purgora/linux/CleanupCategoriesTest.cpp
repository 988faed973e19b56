// The cleanup categories of this computer, run through an engine made without
// categories (as the window and the CLI make it) on a fixture home.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "purgora/engine/DiskCleaner.h"
#include "purgora/linux/DesktopTrashFinder.h"
#include "purgora/linux/ThumbnailsFinder.h"
#include "support/EngineDriver.h"
#include "support/LinuxHome.h"

using namespace purgora;
using testsupport::LinuxHome;
namespace fsys = std::filesystem;

namespace {

// Fixture for this computer's categories. One engine is made without categories at the first
// search and then kept, so a later clean acts on the items of the latest search.
class ThisComputerCleanupTest : public testing::Test {
protected:
    testsupport::MainLoop loop;
    LinuxHome h;
    std::shared_ptr<testsupport::RecordingDelegate> delegate = std::make_shared<testsupport::RecordingDelegate>();
    std::unique_ptr<DiskCleaner> engine;

    // The engine is made at the first call, after the test has installed its home. Comparing with
    // the count taken before lets a repeated search wait for its own finish.
    void search() {
        if (!engine) {
            engine = std::make_unique<DiskCleaner>();
            engine->setDelegate(delegate);
        }
        const int before = delegate->finishedSearches;
        engine->startSearch();
        ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedSearches > before; }));
    }
    void cleanSelected() {
        const int before = delegate->finishedCleanings;
        engine->startCleaning();
        ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedCleanings > before; }));
    }
    // Finds a category's result by its display name. If none matches, it records a failure and
    // returns an empty result, so callers go on without dereferencing null.
    std::shared_ptr<CleanerResult> category(const std::string& name) const {
        for (const auto& c : engine->categories())
            if (c->result()->name() == name) return c->result();
        ADD_FAILURE() << "no category " << name;
        return std::make_shared<CleanerResult>(name, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }
    std::vector<std::string> names(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& item : category(name)->items) out.push_back(item->name());
        return out;
    }
    std::shared_ptr<CleanerItem> item(const std::string& categoryName, const std::string& itemName) const {
        for (const auto& i : category(categoryName)->items)
            if (i->name() == itemName) return i;
        return nullptr;
    }
    // The item's entries, with their sizes: "path size".
    static std::vector<std::string> entries(const CleanerItem& item) {
        std::vector<std::string> out;
        // The item's own URL comes first, then its suburls in stored order.
        if (item.url) out.push_back(item.url->url.path + " " + std::to_string(item.url->size));
        for (const auto& s : item.suburls) out.push_back(s->url.path + " " + std::to_string(s->size));
        return out;
    }
    // Pairs a path with the size that the test support computes for it, to compare with the
    // finder's count for a folder.
    std::string sized(const std::string& path) const {
        return path + " " + std::to_string(testsupport::findOracleSize(path));
    }
};

// file_size is used only for single regular files here.
std::string fileSized(const std::string& path) { return path + " " + std::to_string(fsys::file_size(path)); }

}  // namespace

TEST_F(ThisComputerCleanupTest, AnEngineWithoutCategoriesRunsThisComputersAndNotTheMacOnes) {
    auto guard = h.install();
    search();
    std::vector<std::string> all;
    for (const auto& c : engine->categories()) all.push_back(c->result()->name());
    // These four run, in this order; no Mac category runs.
    EXPECT_EQ(all, (std::vector<std::string>{"Thumbnails", "Browser Caches", "Flatpak Application Caches", "Trash"}));
}

TEST_F(ThisComputerCleanupTest, ThumbnailsAreExactlyTheHexNamedPngsOfTheKnownFolders) {
    // The sizes are 100 + 200 + 300 + 40 = 640, and the 500 under "other-size" is left out.
    const auto a = h.thumbnail("normal", 1, 100);
    const auto b = h.thumbnail("normal", 2, 200);
    const auto c = h.thumbnail("large", 3, 300);
    const auto d = h.thumbnail("fail/gnome-thumbnail-factory", 4, 40);
    h.thumbnail("other-size", 5, 500);  // not a folder the desktop writes
    const std::string normal = h.at(".cache/thumbnails/normal/");
    // Each file below misses exactly one rule: a plain name, 31 digits, another suffix, a non-hex
    // digit, a folder with a thumbnail's name, a link with a valid name, and a file directly in
    // "fail" rather than in a program's folder.
    const std::string hex = "0123456789abcdef0123456789abcdef";
    testsupport::writeFile(normal + "notes.png", "not a thumbnail");
    testsupport::writeFile(normal + hex.substr(1) + ".png", "31 digits");
    testsupport::writeFile(normal + hex + ".jpg", "another suffix");
    testsupport::writeFile(normal + "0123456789abcdef0123456789abcdeg.png", "not hex");
    testsupport::makeFolders(normal + "fedcba9876543210fedcba9876543210.png");
    testsupport::writeFile(normal + "fedcba9876543210fedcba9876543210.png/inside", "a folder");
    fsys::create_symlink(a, normal + "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.png");
    testsupport::writeFile(h.at(".cache/thumbnails/fail/" + hex + ".png"), "not in a program's folder");
    auto guard = h.install();
    search();

    // Items come one per known folder, in this order, and each lists only its valid thumbnails.
    EXPECT_EQ(names("Thumbnails"), (std::vector<std::string>{"normal", "large", "fail/gnome-thumbnail-factory"}));
    EXPECT_EQ(entries(*item("Thumbnails", "normal")), (std::vector<std::string>{fileSized(a), fileSized(b)}));
    EXPECT_EQ(entries(*item("Thumbnails", "large")), (std::vector<std::string>{fileSized(c)}));
    EXPECT_EQ(entries(*item("Thumbnails", "fail/gnome-thumbnail-factory")), (std::vector<std::string>{fileSized(d)}));
    EXPECT_EQ(category("Thumbnails")->totalSize(), 640u);

    for (const auto& i : category("Thumbnails")->items) i->selected = true;
    cleanSelected();
    for (const auto& gone : {a, b, c, d}) EXPECT_FALSE(fsys::exists(gone)) << gone;
    for (const auto& kept : {normal + "notes.png", normal + hex + ".jpg", normal + hex.substr(1) + ".png",
                             normal + "fedcba9876543210fedcba9876543210.png/inside"})
        EXPECT_TRUE(fsys::exists(kept)) << kept;
    // The link is neither followed nor removed; its target, a, is removed only as the normal
    // folder's own thumbnail.
    EXPECT_TRUE(fsys::is_symlink(normal + "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.png"));
    // Only files are removed; the thumbnail folders stay.
    EXPECT_TRUE(fsys::is_directory(normal));
    // A new search finds nothing left to offer.
    search();
    EXPECT_TRUE(category("Thumbnails")->items.empty());
}

TEST_F(ThisComputerCleanupTest, BrowserCachesOfEveryPlaceWithRunningProfilesSkippedAndSaid) {
    const auto cache2 = h.firefoxCache("ab.default-release", "cache2", 500);
    const auto startup = h.firefoxCache("ab.default-release", "startupCache", 50);
    h.firefoxCache("ab.default-release", "storage", 70);  // not a cache: the profile's data
    // A lock naming a dead process is stale, so this profile is offered.
    h.firefoxLock("ab.default-release", LinuxHome::deadPid());  // crashed: a stale lock
    h.firefoxCache("cd.running", "cache2", 10);
    h.firefoxLock("cd.running", ::getpid());
    h.firefoxCache("ef.unreadable-lock", "thumbnails", 10);
    testsupport::makeFolders(h.at(".mozilla/firefox/ef.unreadable-lock"));
    // A lock whose target holds no PID cannot be judged, so the profile counts as running and is
    // skipped with "may be running".
    fsys::create_symlink("no pid here", h.at(".mozilla/firefox/ef.unreadable-lock/lock"));
    // The last argument places this profile under the Flatpak cache root; the next one places a
    // profile under the Snap root.
    const auto flatpak = h.firefoxCache("gh.default", "cache2", 30, ".var/app/org.mozilla.firefox/cache/mozilla/firefox");
    const auto snap = h.firefoxCache("ij.default", "startupCache", 20, "snap/firefox/common/.cache/mozilla/firefox");
    const auto chromium = h.chromiumCache("chromium", "Default", "Cache", 300);
    const auto code = h.chromiumCache("chromium", "Default", "Code Cache", 30);
    const auto gpu = h.chromiumCache("chromium", "Profile 1", "GPUCache", 3);
    h.chromiumCache("chromium", "Default", "Local Storage", 99);  // not a cache
    // Chromium's lock sits in the browser's folder, so it covers every profile of that browser.
    // Google Chrome's lock names this process, so its Default profile is skipped.
    h.chromiumLock("chromium", LinuxHome::deadPid());
    h.chromiumCache("google-chrome", "Default", "Cache", 400);
    h.chromiumLock("google-chrome", ::getpid());
    auto guard = h.install();
    search();

    // The order is Firefox native, then Snap, then Flatpak, then the Chromium profiles. Only the
    // cache folders count; "storage" and "Local Storage" are never entries.
    EXPECT_EQ(names("Browser Caches"),
              (std::vector<std::string>{"Firefox: ab.default-release", "Firefox (Snap): ij.default",
                                        "Firefox (Flatpak): gh.default", "Chromium: Default", "Chromium: Profile 1"}));
    EXPECT_EQ(entries(*item("Browser Caches", "Firefox: ab.default-release")),
              (std::vector<std::string>{sized(cache2), sized(startup)}));
    EXPECT_EQ(entries(*item("Browser Caches", "Firefox (Flatpak): gh.default")), (std::vector<std::string>{sized(flatpak)}));
    EXPECT_EQ(entries(*item("Browser Caches", "Firefox (Snap): ij.default")), (std::vector<std::string>{sized(snap)}));
    EXPECT_EQ(entries(*item("Browser Caches", "Chromium: Default")), (std::vector<std::string>{sized(chromium), sized(code)}));
    EXPECT_EQ(entries(*item("Browser Caches", "Chromium: Profile 1")), (std::vector<std::string>{sized(gpu)}));
    const std::string pid = std::to_string(::getpid());
    // Skipped profiles are listed with a reason and their PID if one was read. The unreadable lock
    // has no PID.
    EXPECT_EQ(category("Browser Caches")->skipped,
              (std::vector<std::string>{
                  "Firefox: profile cd.running is in use by a running browser (process " + pid + ")",
                  "Firefox: profile ef.unreadable-lock is in use by a browser that may be running (its lock could "
                  "not be read)",
                  "Google Chrome: profile Default is in use by a running browser (process " + pid + ")"}));

    item("Browser Caches", "Firefox: ab.default-release")->selected = true;
    cleanSelected();
    EXPECT_FALSE(fsys::exists(cache2));
    EXPECT_FALSE(fsys::exists(startup));
    // The profile's data beside its caches is untouched.
    EXPECT_TRUE(fsys::exists(h.at(".cache/mozilla/firefox/ab.default-release/storage/entries/0A1B")));
    // The running profile was never offered, so its cache is still there.
    EXPECT_TRUE(fsys::exists(h.at(".cache/mozilla/firefox/cd.running/cache2")));
}

TEST_F(ThisComputerCleanupTest, FlatpakCachesOfInstalledApplicationsAreCautioned) {
    // Music is installed system-wide and Empty per user. Removed has data but no install, so its
    // cache is not offered here.
    h.app(h.systemDir(), "org.example.Music");
    h.app(h.userDir(), "org.example.Empty");
    testsupport::writeFile(h.appData("org.example.Music") + "/cache/songs/one.ogg", std::string(700, 'm'));
    testsupport::writeFile(h.appData("org.example.Music") + "/cache/.fontconfig", std::string(7, 'f'));
    testsupport::writeFile(h.appData("org.example.Music") + "/config/settings", "kept");
    testsupport::makeFolders(h.appData("org.example.Empty") + "/cache");
    testsupport::writeFile(h.appData("org.example.Removed") + "/cache/x", "a leftover, not a cache");
    // A running instance of the Music id adds "is running now" to the item's caution.
    h.instance("1234", "org.example.Music");
    auto guard = h.install();
    search();

    // Empty's cache has nothing in it, so it yields no item.
    EXPECT_EQ(names("Flatpak Application Caches"), (std::vector<std::string>{"org.example.Music"}));
    const auto music = item("Flatpak Application Caches", "org.example.Music");
    // The entries are the cache folder's children: the songs folder with its tree size, and the
    // hidden file.
    EXPECT_EQ(entries(*music), (std::vector<std::string>{sized(h.appData("org.example.Music") + "/cache/songs"),
                                                         fileSized(h.appData("org.example.Music") + "/cache/.fontconfig")}));
    EXPECT_EQ(music->caution, "May hold offline content such as downloaded music. An application with this id is running now");

    music->selected = true;
    cleanSelected();
    // Cleaning empties the cache folder but keeps it, and the config beside it is untouched.
    EXPECT_TRUE(fsys::is_directory(h.appData("org.example.Music") + "/cache"));
    EXPECT_TRUE(fsys::is_empty(h.appData("org.example.Music") + "/cache"));
    EXPECT_TRUE(fsys::exists(h.appData("org.example.Music") + "/config/settings"));
}

TEST_F(ThisComputerCleanupTest, TrashItemsGoWithTheirRecordsAndOrphanedHalvesOnTheirOwn) {
    // An empty date makes a trashed file with no record.
    const auto paired = h.trashed("report.pdf", 120, "2026-12-01T10:00:00");
    const auto alone = h.trashed("no-record.txt", 5, "");
    const std::string info = h.at(".local/share/Trash/info/");
    // This record has no file, so it becomes an item of its own named "gone.txt".
    testsupport::writeFile(info + "gone.txt.trashinfo", "[Trash Info]\nPath=/home/tester/gone.txt\nDeletionDate=2026-11-30T08:00:00\n");
    // Names without ".trashinfo", and "directorysizes" outside info, are not records.
    testsupport::writeFile(info + "README", "not a record");
    testsupport::writeFile(h.at(".local/share/Trash/directorysizes"), "");
    testsupport::writeFile(h.root() + "/outside/precious", std::string(1000, 'p'));
    // The link leads outside the home. The item is the link itself: its size is the length of its
    // target text, and cleaning removes only the link.
    fsys::create_symlink(h.root() + "/outside", h.at(".local/share/Trash/files/a-link"));
    h.trashed(".hidden-config", 9, "2026-12-02T00:00:00");
    auto guard = h.install();
    search();

    EXPECT_EQ(names("Trash"),
              (std::vector<std::string>{".hidden-config", "a-link", "gone.txt", "no-record.txt", "report.pdf"}));
    const auto report = item("Trash", "report.pdf");
    // The file comes first, then its record; the record's date sets lastModified and the reason.
    EXPECT_EQ(entries(*report), (std::vector<std::string>{fileSized(paired), fileSized(info + "report.pdf.trashinfo")}));
    std::tm tm{};
    // tm_year counts from 1900 (126 → 2026) and tm_mon from 0 (11 → December). tm_isdst = −1 lets
    // mktime decide daylight time, so the date is read as local time.
    tm.tm_year = 126, tm.tm_mon = 11, tm.tm_mday = 1, tm.tm_hour = 10, tm.tm_isdst = -1;
    EXPECT_EQ(report->lastModified, std::mktime(&tm));
    EXPECT_EQ(report->reason, "Moved to the Trash on 2026-12-01 10:00");
    EXPECT_EQ(entries(*item("Trash", "no-record.txt")), (std::vector<std::string>{fileSized(alone)}));
    EXPECT_EQ(entries(*item("Trash", "gone.txt")), (std::vector<std::string>{fileSized(info + "gone.txt.trashinfo")}));
    EXPECT_EQ(item("Trash", "gone.txt")->reason, "A record of the Trash whose item is gone");
    const auto link = item("Trash", "a-link");
    EXPECT_EQ(link->url->size, fsys::read_symlink(h.at(".local/share/Trash/files/a-link")).string().size());

    for (const auto& i : category("Trash")->items) i->selected = true;
    cleanSelected();
    EXPECT_TRUE(fsys::is_empty(h.at(".local/share/Trash/files")));
    EXPECT_EQ(fsys::directory_entry(info + "README").exists(), true);
    // Only README is left in info, because every record was removed.
    EXPECT_EQ(std::distance(fsys::directory_iterator(info), fsys::directory_iterator()), 1);
    // The file behind the link is still all 1000 bytes.
    EXPECT_EQ(testsupport::findOracleSize(h.root() + "/outside"), 1000u);
}

// Only the form YYYY-MM-DDThh:mm:ss under a "[Trash Info]" header is a date. A space for the T,
// month 13, missing seconds, a sign, another header or empty text gives none.
TEST(TrashRecordDate, OnlyTheSpecifiedFormIsADate) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"[Trash Info]\nDeletionDate=2026-12-01T10:00:00\n", true},
        {"[Trash Info]\nDeletionDate=2026-12-01 10:00:00\n", false},
        {"[Trash Info]\nDeletionDate=2026-13-01T10:00:00\n", false},
        {"[Trash Info]\nDeletionDate=2026-12-01T10:00\n", false},
        {"[Trash Info]\nDeletionDate=+026-12-01T10:00:00\n", false},
        {"[Other]\nDeletionDate=2026-12-01T10:00:00\n", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktop::DesktopTrashFinder::deletionDate(c.text).has_value(), c.valid) << c.text;
}

TEST(ThumbnailName, ThirtyTwoHexDigitsAndPng) {
    // Hex digits may be upper case; the suffix must be exactly one lowercase ".png" after 32
    // digits.
    EXPECT_TRUE(desktop::ThumbnailsFinder::isThumbnailName("0123456789abcdef0123456789ABCDEF.png"));
    for (const char* name : {"0123456789abcdef0123456789abcdef.PNG", "0123456789abcdef0123456789abcdef.png.png",
                             "0123456789abcdef0123456789abcde.png", "0123456789abcdef0123456789abcdez.png", ".png", ""})
        EXPECT_FALSE(desktop::ThumbnailsFinder::isThumbnailName(name)) << name;
}

// A link at each place a category looks (the category's folder, a profile, ~/.cache
// itself) leads outside the home: nothing there is offered, read or deleted.
TEST_F(ThisComputerCleanupTest, LinksAtEveryFolderLeadNowhereOutsideTheHome) {
    const std::string outside = h.root() + "/outside";
    // The same shapes as the home's, outside it: a thumbnail, a Firefox and a Chromium
    // profile with caches, a Trash, a Flatpak application's cache.
    testsupport::writeFile(outside + "/cache/thumbnails/normal/0123456789abcdef0123456789abcdef.png", "t");
    testsupport::writeFile(outside + "/cache/mozilla/firefox/p/cache2/x", "f");
    testsupport::writeFile(outside + "/p/cache2/x", "f");
    testsupport::writeFile(outside + "/p/Cache/x", "c");
    testsupport::writeFile(outside + "/trash/files/x", "t");
    testsupport::writeFile(outside + "/trash/info/x.trashinfo", "[Trash Info]\nDeletionDate=2026-12-01T10:00:00\n");
    testsupport::writeFile(outside + "/music/song.ogg", "m");
    // The total under `outside` before any case is made; it must not change after any clean.
    const std::uint64_t before = testsupport::findOracleSize(outside);
    h.app(h.systemDir(), "org.example.Music");
    testsupport::makeFolders(h.appData("org.example.Music"));

    struct Case {
        const char* link;    // below the home
        const char* target;  // below `outside`
    };
    // Each case adds one link, searches, selects every item, cleans and removes the link again, so
    // the cases do not pile up.
    const Case cases[] = {
        {".cache", "cache"},
        {".cache/thumbnails/normal", "cache/thumbnails/normal"},
        {".cache/mozilla/firefox/p", "p"},
        {".cache/chromium/Default", "p"},
        {".cache/mozilla/firefox/q/cache2", "p/cache2"},
        {".local/share/Trash", "trash"},
        {".local/share/Trash/files", "trash/files"},
        {".var/app/org.example.Music/cache", "music"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string link = h.at(c.link);
        testsupport::makeFolders(fsys::path(link).parent_path());
        fsys::create_directory_symlink(outside + "/" + c.target, link);
        // The home is installed again for each case, after that case's link exists.
        auto guard = h.install();
        search();
        for (const auto& cat : engine->categories())
            for (const auto& i : cat->result()->items) {
                // rfind with position 0 returns 0 only when the path starts with the home followed
                // by "/", so every entry must lie inside the home.
                for (const auto& e : entries(*i)) EXPECT_EQ(e.rfind(h.home() + "/", 0), 0u) << e;
                i->selected = true;
            }
        cleanSelected();
        EXPECT_EQ(testsupport::findOracleSize(outside), before);
        // Removing the link lets the next case start with only its own link in place.
        fsys::remove(link);
    }
}
