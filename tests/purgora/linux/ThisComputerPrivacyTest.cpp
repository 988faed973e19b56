// The privacy traces of this computer through the privacy engine made without a
// factory (as the window and the CLI make it): recent-files lists found with their
// entry counts and emptied in place as a valid document (never through a link),
// thumbnails of deleted files, the Chromium-family browsers' databases.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fundora/fs/ReplaceContents.h"
#include "fundora/platform/MainQueue.h"
#include "purgora/linux/DeletedFileThumbnails.h"
#include "purgora/linux/RecentlyUsedProtector.h"
#include "purgora/privacy/PrivacyProtector.h"
#include "purgora/privacy/PrivacyProtectorDelegate.h"
#include "support/BrowserTraces.h"
#include "support/EngineDriver.h"
#include "support/LinuxHome.h"

using namespace purgora;
using desktop::RecentlyUsedProtector;
using testsupport::LinuxHome;
namespace fsys = std::filesystem;

namespace {

// Counts the engine's finish callbacks. search() and clean() wait for a count to pass the value it
// had before the call, so one fixture can search twice in a test and still wait for its own
// callback each time.
class Counter : public PrivacyProtectorDelegate {
public:
    int searches = 0, cleanings = 0;
    void protectorDidFinishSearch() override { ++searches; }
    void protectorDidFinishCleaning() override { ++cleanings; }
};

// Reads the whole file in binary mode. A missing or unreadable file gives an empty string instead
// of an error, so an expectation built on it fails on the comparison.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds a recently-used document with the given number of bookmark elements, their hrefs numbered
// from 0. xbel(3) is the list the first test expects to be counted as 3 entries, and xbel(0) has
// only the header and the empty root element.
std::string xbel(int bookmarks) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\">\n";
    for (int i = 0; i < bookmarks; ++i)
        text += "  <bookmark href=\"file:///home/tester/doc" + std::to_string(i) +
                ".txt\" added=\"2026-12-01T10:00:00Z\">\n    <info><metadata><bookmark:applications>"
                "<bookmark:application name=\"gedit\" count=\"1\"/></bookmark:applications></metadata></info>\n"
                "  </bookmark>\n";
    return text + "</xbel>\n";
}

// The fixture creates files in the fake home first and builds the engine only inside search(), so
// the engine never sees a home that is still being filled.
class ThisComputerPrivacyTest : public testing::Test {
protected:
    // search() and clean() pump this loop until their counter rises, and assert on the result of
    // runUntil so that a callback that never arrives fails the test.
    testsupport::MainLoop loop;
    LinuxHome h;
    // Handed to the engine through setDelegate as a shared pointer, while the fixture keeps its
    // own reference to read the counts.
    std::shared_ptr<Counter> counter = std::make_shared<Counter>();
    std::unique_ptr<PrivacyProtector> engine;

    // Creates the engine with the argument true on the first call only, so a second search in the
    // same test runs on the engine that has already cleaned. The before/after comparison makes the
    // wait end on this search's callback and not on an earlier one.
    void search() {
        if (!engine) {
            engine = std::make_unique<PrivacyProtector>(true);
            engine->setDelegate(counter);
        }
        const int before = counter->searches;
        engine->startSearch();
        ASSERT_TRUE(loop.runUntil([&] { return counter->searches > before; }));
    }
    // Needs a prior search(), because that is the only place that creates the engine.
    void clean() {
        const int before = counter->cleanings;
        engine->startCleaning();
        ASSERT_TRUE(loop.runUntil([&] { return counter->cleanings > before; }));
    }
    // Flattens the items category by category, keeping their order. The elements are the engine's
    // own shared pointers, so setting selected on one of them selects that item in the engine.
    std::vector<std::shared_ptr<CleanerItem>> items() const {
        std::vector<std::shared_ptr<CleanerItem>> out;
        for (const auto& c : engine->categories())
            for (const auto& i : c->result()->items) out.push_back(i);
        return out;
    }
};

}  // namespace

// Three lists count: the list under its own name, one with a suffix after its name, and one inside
// an app's data folder. The fourth file has no entries, and other.xbel has a different name, so
// neither appears.
TEST_F(ThisComputerPrivacyTest, ListsAreFoundWithTheirEntriesAndEmptiedInPlace) {
    const std::string main = h.at(".local/share/recently-used.xbel");
    const std::string temporary = h.at(".local/share/recently-used.xbel.Q2ZX81");
    const std::string flatpak = h.appData("org.gnome.TextEditor") + "/data/recently-used.xbel";
    testsupport::writeFile(main, xbel(3));
    testsupport::writeFile(temporary, xbel(1));
    testsupport::writeFile(flatpak, xbel(2));
    testsupport::writeFile(h.at(".local/share/recently-used.xbel.empty"), xbel(0));  // nothing to clean
    testsupport::writeFile(h.at(".local/share/other.xbel"), xbel(4));                // not the list
    ::chmod(main.c_str(), 0600);
    // The guard is kept until the end of the test, so both the search and the cleaning run against
    // this home.
    auto guard = h.install();
    search();

    std::vector<std::string> found;
    for (const auto& i : items())
        found.push_back(i->name() + " " + i->url->url.path + " " + std::to_string(i->count()));
    EXPECT_EQ(found, (std::vector<std::string>{"recently-used.xbel " + main + " 3",
                                               "recently-used.xbel.Q2ZX81 " + temporary + " 1",
                                               "org.gnome.TextEditor: recently-used.xbel " + flatpak + " 2"}));
    // The first item is the main list. Its first detail is its entry count, and the item carries a
    // reason that is not empty.
    const auto first = items().front();
    EXPECT_EQ(first->details.front()->name(), "Entries");
    EXPECT_FALSE(first->reason.empty());

    // Selects the first and the last item and leaves the suffixed list in the middle unselected,
    // so the test can show that only chosen items are written.
    first->selected = true;
    items().back()->selected = true;
    clean();
    EXPECT_TRUE(engine->lastCleaningFailures().empty());
    EXPECT_EQ(read(main), RecentlyUsedProtector::emptyDocument());
    EXPECT_EQ(read(flatpak), RecentlyUsedProtector::emptyDocument());
    // Counting the written document back to 0 entries shows that what was left is still a list the
    // code can read, not a truncated file.
    EXPECT_EQ(RecentlyUsedProtector::entries(read(main)), 0);
    EXPECT_EQ(read(temporary), xbel(1));  // not chosen
    struct stat st {};
    ASSERT_EQ(::stat(main.c_str(), &st), 0);
    // Masking with 0777 keeps only the permission bits. Finding 0600 there shows the file was not
    // replaced by a new one with default permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Nothing is left beside the list.
    for (const auto& e : fsys::directory_iterator(h.at(".local/share")))
        EXPECT_EQ(e.path().filename().string().find(".relikto-"), std::string::npos) << e.path();
    // A second search on the same engine lists only the unselected list. The two emptied lists now
    // hold no entries and are no longer reported.
    search();
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(items().front()->url->url.path, temporary);
}

TEST_F(ThisComputerPrivacyTest, ALinkOrAFifoInTheListsPlaceIsNamedAndNeverOpened) {
    // The target lies outside the home's share folder and holds 5 entries, so a search or cleaning
    // that followed the link would show up as a changed count or changed contents.
    const std::string outside = h.root() + "/outside.xbel";
    testsupport::writeFile(outside, xbel(5));
    testsupport::makeFolders(h.at(".local/share"));
    fsys::create_symlink(outside, h.at(".local/share/recently-used.xbel"));
    // Its name has the suffix pattern of a list. Opening a fifo for reading blocks until a writer
    // appears, so a search that opened it would never reach its finish callback.
    ASSERT_EQ(::mkfifo(h.at(".local/share/recently-used.xbel.fifo").c_str(), 0600), 0);
    auto guard = h.install();
    search();
    EXPECT_TRUE(items().empty());
    std::vector<std::string> unreadable;
    for (const auto& u : engine->unreadableTraces()) unreadable.push_back(u.url.path + ": " + u.reason);
    // Both entries are reported as traces that could not be read, each with the same reason, and
    // neither one becomes an item.
    EXPECT_EQ(unreadable, (std::vector<std::string>{h.at(".local/share/recently-used.xbel") + ": not a regular file",
                                                    h.at(".local/share/recently-used.xbel.fifo") + ": not a regular file"}));
    // The link's target still holds its 5 entries, so cleaning did not write through the link.
    EXPECT_EQ(read(outside), xbel(5));
}

// A snap keeps a home per revision: each real revision's list is counted and emptied;
// `current` (a link to a revision), "common", and a list behind a link at the snap, at a
// revision or at `.local` are never read or written.
TEST_F(ThisComputerPrivacyTest, SnapRevisionListsOnlyInRealRevisionFolders) {
    // Path of the list inside one revision folder of a snap, given as "name/revision".
    auto list = [&](const std::string& revisionFolder) {
        return h.at("snap/" + revisionFolder + "/.local/share/recently-used.xbel");
    };
    const std::string older = list("firefox/4336"), newer = list("firefox/4451"), local = list("editor/x2");
    testsupport::writeFile(older, xbel(1));
    testsupport::writeFile(newer, xbel(2));
    testsupport::writeFile(local, xbel(3));
    // A list that is not under a revision, with 4 entries. Reading it would add a fourth item to
    // the results.
    testsupport::writeFile(list("firefox/common"), xbel(4));  // not a revision
    // A relative link that resolves to revision 4451. If it were followed, the newer list would be
    // counted a second time under "current".
    fsys::create_directory_symlink("4451", h.at("snap/firefox/current"));
    // Links to a tree outside the home, at each component.
    const std::string outside = h.root() + "/outside";
    // The outside tree holds a revision-shaped path and a top-level .local. That way each of the
    // three links below would reach a 5-entry list if it were followed.
    testsupport::writeFile(outside + "/7/.local/share/recently-used.xbel", xbel(5));
    testsupport::writeFile(outside + "/.local/share/recently-used.xbel", xbel(5));
    // A snap whose folder is a link: its "7" would look like a revision.
    fsys::create_directory_symlink(outside, h.at("snap/linked"));
    // A revision folder that is itself a link.
    fsys::create_directory_symlink(outside, h.at("snap/firefox/4500"));
    testsupport::makeFolders(h.at("snap/firefox/4600"));
    // A real revision folder whose .local is a link, so only the last component leads outside.
    fsys::create_directory_symlink(outside + "/.local", h.at("snap/firefox/4600/.local"));
    testsupport::makeFolders(h.at("snap/editor/x3/.local/share"));
    // A fifo at the list's name in a real revision. It is reported and not opened.
    ASSERT_EQ(::mkfifo(list("editor/x3").c_str(), 0600), 0);
    auto guard = h.install();
    search();

    std::vector<std::string> found;
    for (const auto& i : items()) found.push_back(i->name() + " " + i->url->url.path + " " + std::to_string(i->count()));
    // Items are named "snap revision: file" and come sorted by snap name, then by revision: editor
    // before firefox, and 4336 before 4451.
    EXPECT_EQ(found, (std::vector<std::string>{"editor x2: recently-used.xbel " + local + " 3",
                                               "firefox 4336: recently-used.xbel " + older + " 1",
                                               "firefox 4451: recently-used.xbel " + newer + " 2"}));
    std::vector<std::string> unreadable;
    for (const auto& u : engine->unreadableTraces()) unreadable.push_back(u.url.path + ": " + u.reason);
    EXPECT_EQ(unreadable, (std::vector<std::string>{list("editor/x3") + ": not a regular file"}));

    for (const auto& i : items()) i->selected = true;
    clean();
    EXPECT_TRUE(engine->lastCleaningFailures().empty());
    for (const auto& emptied : {older, newer, local}) EXPECT_EQ(read(emptied), RecentlyUsedProtector::emptyDocument());
    // After every item was selected and cleaned, the non-revision list and both outside lists
    // still hold their original documents.
    EXPECT_EQ(read(list("firefox/common")), xbel(4));
    EXPECT_EQ(read(outside + "/7/.local/share/recently-used.xbel"), xbel(5));
    EXPECT_EQ(read(outside + "/.local/share/recently-used.xbel"), xbel(5));
}

// ~/snap itself a link to another tree: nothing in it is read or written.
TEST_F(ThisComputerPrivacyTest, ASnapFolderThatIsALinkIsNotEntered) {
    const std::string outside = h.root() + "/elsewhere";
    const std::string list = outside + "/firefox/4336/.local/share/recently-used.xbel";
    testsupport::writeFile(list, xbel(2));
    // The whole snap folder is replaced by a link to the outside tree.
    fsys::create_directory_symlink(outside, h.at("snap"));
    auto guard = h.install();
    search();
    EXPECT_TRUE(items().empty());
    // Unlike a link at a list's own name, a linked snap folder is skipped without being reported
    // as unreadable.
    EXPECT_TRUE(engine->unreadableTraces().empty());
    EXPECT_EQ(read(list), xbel(2));
}

TEST(ReplaceContents, WritesOnlyTheListedRegularFile) {
    testsupport::TempDir dir;
    const std::string file = dir.path() + "/list";
    testsupport::writeFile(file, "old");
    // Sets the process context to this temporary folder for the length of the test.
    testsupport::ContextGuard guard(fundora::platform::ProcessContext::thisComputer(dir.path()));
    // O_PATH with O_NOFOLLOW gives a descriptor for the name itself, without opening the contents
    // and without following a link. The identity is read from that descriptor, and the descriptor
    // is closed before returning.
    const auto identity = [&] {
        auto fd = ::open(file.c_str(), O_PATH | O_NOFOLLOW);
        auto id = fundora::fs::identityOf(fd);
        ::close(fd);
        return id;
    };
    // The identity recorded at search time, before the file under this name is replaced.
    const auto listed = identity();
    // Replaced since the search: left alone.
    fsys::remove(file);
    // Removing the file and writing it again puts a different file at the same name.
    testsupport::writeFile(file, "someone else's");
    // When an identity is passed and the file at the name no longer matches it, replaceContents
    // returns a reason and leaves the new file's contents alone.
    EXPECT_TRUE(fundora::fs::replaceContents(file, "new", &listed).has_value());
    EXPECT_EQ(read(file), "someone else's");
    // A link in its place is never written through.
    testsupport::writeFile(dir.path() + "/target", "target");
    fsys::remove(file);
    fsys::create_symlink(dir.path() + "/target", file);
    // A returned string is a failure reason. A symlink at the name is refused even when no
    // identity is given, and its target keeps its contents.
    EXPECT_EQ(fundora::fs::replaceContents(file, "new"), "it is not a regular file");
    EXPECT_EQ(read(dir.path() + "/target"), "target");
    // The listed file itself is replaced whole.
    fsys::remove(file);
    testsupport::writeFile(file, "old");
    // A null identity skips the identity check. std::nullopt means success, and the file then
    // holds exactly the new contents.
    EXPECT_EQ(fundora::fs::replaceContents(file, "new", nullptr), std::nullopt);
    EXPECT_EQ(read(file), "new");
}

TEST_F(ThisComputerPrivacyTest, ThumbnailsOfDeletedFilesAreCountedFromTheirTextChunks) {
    const std::string present = h.at("Documents/here.txt");
    testsupport::writeFile(present, "still here");
    // Thumbnail of a file that still exists, so it must survive cleaning.
    const auto ofPresent = h.thumbnailOf("normal", 1, "file://" + present);
    // The source's folder exists but the file does not, so this thumbnail is counted.
    const auto ofDeleted = h.thumbnailOf("normal", 2, "file://" + h.at("Documents/gone.txt"));
    // Placed under the large size folder, showing that size folders other than normal are searched
    // as well.
    const auto ofEncoded = h.thumbnailOf("large", 3, "file://" + h.at("Documents/two%20words%C3%A9.txt"));
    // A subfolder of the fail folder is searched too.
    const auto ofFailed = h.thumbnailOf("fail/gnome-thumbnail-factory", 4, "file://" + h.at("Documents/broken.pdf"));
    // A file whose folder is gone too may be on a drive not mounted now: left alone.
    const auto ofUnmounted = h.thumbnailOf("normal", 10, "file:///media/no-such-drive/photo.jpg");
    // A non-file scheme and a file URI with a remote host are both left alone, whatever state
    // their source is in.
    const auto ofWeb = h.thumbnailOf("normal", 5, "https://example.org/gone.png");
    const auto ofHost = h.thumbnailOf("normal", 6, "file://otherhost/gone.txt");
    const std::string malformed = h.thumbnail("normal", 7, 0);
    // A chunk longer than the file: its text is never looked for past the end.
    testsupport::writeFile(malformed, std::string("\x89PNG\r\n\x1a\n\x7f\xff\xff\xfftEXtThumb::URI", 26) +
                                          std::string(1, '\0') + "file:///gone");
    const std::string afterImage = h.thumbnail("normal", 8, 0);
    // The text chunk comes after an image-data chunk. The test expects it to be ignored, so only
    // text found before the image data counts. The explicit length 11 keeps the NUL that ends the
    // 10-character keyword.
    testsupport::writeFile(afterImage, LinuxHome::png({{"IDAT", "x"}, {"tEXt", std::string("Thumb::URI\0", 11) + "file:///gone"}}));
    const std::string notPng = h.at(".cache/thumbnails/normal/notes.png");
    // The same chunk as afterImage, with no image data before it, yet the file is kept. Its file
    // name alone keeps it out of the group.
    testsupport::writeFile(notPng, LinuxHome::png({{"tEXt", std::string("Thumb::URI\0", 11) + "file:///gone"}}));
    // A large thumbnail: only its beginning is read, where its text is.
    const std::string large = h.thumbnail("xx-large", 9, 0);
    // 200000 bytes of compressed-text chunk follow the URI. The file is still counted because its
    // URI comes first and names a missing file.
    testsupport::writeFile(large, LinuxHome::png({{"tEXt", std::string("Thumb::URI\0", 11) + "file://" + h.at("Documents/big")},
                                                  {"zTXt", std::string(200000, 'z')}}));
    auto guard = h.install();
    search();

    std::shared_ptr<CleanerItem> group;
    for (const auto& c : engine->categories())
        if (c->result()->name() == "Thumbnails of Deleted Files") group = c->result()->items.at(0);
    ASSERT_TRUE(group);
    std::vector<std::string> paths;
    for (const auto& s : group->suburls) paths.push_back(s->url.path);
    // Both lists are sorted, so the comparison checks which files were found, not the order they
    // were found in.
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> expected = {ofDeleted, ofEncoded, ofFailed, large};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(group->details.front()->name(), "Thumbnails");
    // The count is 4, one for each of the four expected thumbnails.
    EXPECT_EQ(group->count(), 4);

    group->selected = true;
    clean();
    // Cleaning the group removes exactly the four listed files. Every other thumbnail, and the
    // source document that still exists, remains.
    for (const auto& p : expected) EXPECT_FALSE(fsys::exists(p)) << p;
    for (const auto& p : {ofPresent, ofWeb, ofHost, ofUnmounted, malformed, afterImage, notPng, present})
        EXPECT_TRUE(fsys::exists(p)) << p;
}

TEST(ThumbnailUri, FileUrisOnlyDecoded) {
    using desktop::DeletedFileThumbnails;
    // Percent escapes are decoded, so %20 becomes a space.
    EXPECT_EQ(DeletedFileThumbnails::filePath("file:///home/a%20b.txt"), "/home/a b.txt");
    // localhost is treated like an empty host, while any other host gives no path.
    EXPECT_EQ(DeletedFileThumbnails::filePath("file://localhost/x"), "/x");
    EXPECT_EQ(DeletedFileThumbnails::filePath("file://host/x"), std::nullopt);
    // An invalid escape gives no path, as does an escape that decodes to a NUL, which a path
    // cannot hold.
    EXPECT_EQ(DeletedFileThumbnails::filePath("file:///bad%zz"), std::nullopt);
    EXPECT_EQ(DeletedFileThumbnails::filePath("file:///nul%00byte"), std::nullopt);
    EXPECT_EQ(DeletedFileThumbnails::filePath("smb://server/x"), std::nullopt);
}

TEST_F(ThisComputerPrivacyTest, ChromiumFamilyTracesByTheMacRulesWithRunningBrowsersNamedAndUnread) {
    const std::string history = h.at(".config/chromium/Default/History");
    // A history database with 3 address rows and 5 visit rows.
    testsupport::traceDatabase(history, testsupport::TraceDb::chromiumHistory, {{"urls", 3}, {"visits", 5}});
    // A web-data database with no rows, which yields no item.
    testsupport::traceDatabase(h.at(".config/chromium/Default/Web Data"), testsupport::TraceDb::chromiumWebData, {});
    // A lock naming a dead process does not hold the profile back, so its history is still read.
    h.chromiumLock("chromium", LinuxHome::deadPid());  // crashed: does not block
    const std::string running = h.at(".config/google-chrome/Default/History");
    testsupport::traceDatabase(running, testsupport::TraceDb::chromiumHistory, {{"urls", 1}});
    // A lock naming this test's own live process makes that browser folder count as running. It is
    // reported, and none of its databases are read.
    h.chromiumLock("google-chrome", ::getpid());
    // A profile root that is a link leads nowhere.
    testsupport::traceDatabase(h.root() + "/elsewhere/Default/History", testsupport::TraceDb::chromiumHistory,
                               {{"urls", 1}});
    testsupport::makeFolders(h.at(".config/BraveSoftware"));
    // The browser folder is a link to a profile tree outside its expected place. It is neither
    // read nor reported.
    fsys::create_directory_symlink(h.root() + "/elsewhere", h.at(".config/BraveSoftware/Brave-Browser"));
    auto guard = h.install();
    search();

    std::vector<std::string> found;
    for (const auto& c : engine->categories())
        for (const auto& i : c->result()->items) found.push_back(c->result()->name() + ": " + i->url->url.path);
    // Only the history database that is neither empty nor locked by a running process yields an
    // item.
    EXPECT_EQ(found, (std::vector<std::string>{"Chromium: " + history}));
    std::vector<std::string> unreadable;
    for (const auto& u : engine->unreadableTraces()) unreadable.push_back(u.url.path + ": " + u.reason);
    // The reason includes the process id taken from the lock, so this test's own pid appears in
    // it.
    EXPECT_EQ(unreadable, (std::vector<std::string>{h.at(".config/google-chrome") + ": in use by a running browser (process " +
                                                    std::to_string(::getpid()) + "): not read"}));
}

TEST_F(ThisComputerPrivacyTest, FirefoxProfilesFromProfilesIniOnlyBelowTheHome) {
    using testsupport::TraceDb;
    const std::string root = h.at(".mozilla/firefox");
    // Creates a places database at the profile path with the given number of place rows.
    auto places = [](const std::string& profile, long rows) {
        testsupport::traceDatabase(profile + "/places.sqlite", TraceDb::firefoxPlaces, {{"moz_places", rows}});
    };
    // A relative path, resolved against the folder that holds profiles.ini.
    places(root + "/ab.default-release", 3);               // relative
    places(h.at("Profiles/absolute"), 2);                   // absolute, below the home
    // An absolute path outside the home. The test expects it to be ignored even though its
    // database holds 9 rows.
    places(h.root() + "/outside-profile", 9);               // absolute, outside the home
    places(root + "/cd.running", 1);                        // its browser runs
    h.firefoxLock("cd.running", ::getpid());
    places(root + "/ef.stale", 4);                          // a crashed browser's lock
    h.firefoxLock("ef.stale", LinuxHome::deadPid());
    // Reachable only through "../", so it is excluded even though the resulting path still lies
    // below the home.
    places(h.at(".mozilla/escaped"), 5);                    // reached only by climbing
    testsupport::writeFile(root + "/profiles.ini",
                           "[General]\nStartWithLastProfile=1\n\n"
                           "[Profile0]\nName=default\nIsRelative=1\nPath=ab.default-release\n\n"
                           "[Profile1]\nName=abs\nIsRelative=0\nPath=" + h.at("Profiles/absolute") + "\n\n"
                           "[Profile2]\nName=out\nIsRelative=0\nPath=" + h.root() + "/outside-profile\n\n"
                           "[Profile3]\nName=run\nIsRelative=1\nPath=cd.running\n\n"
                           "[Profile4]\nName=stale\nIsRelative=1\nPath=ef.stale\n\n"
                           "[Profile5]\nName=up\nIsRelative=1\nPath=../escaped\n\n"
                           "[Install4F96D1932A9F858E]\nDefault=ab.default-release\n");
    // A huge profiles.ini elsewhere is not read at all.
    testsupport::writeFile(h.at(".config/mozilla/firefox/profiles.ini"),
                           "[Profile0]\nIsRelative=1\nPath=p\n" + std::string(70 * 1024, '#'));
    places(h.at(".config/mozilla/firefox/p"), 1);
    auto guard = h.install();
    search();

    std::vector<std::string> found;
    for (const auto& c : engine->categories())
        if (c->result()->name() == "Firefox")
            for (const auto& i : c->result()->items) found.push_back(i->url->url.path + " " + std::to_string(i->count()));
    // Sorted, so the comparison does not depend on the order of the profile sections.
    std::sort(found.begin(), found.end());
    // Kept: the relative profile, the stale-locked profile and the absolute profile below the
    // home. Dropped: the outside profile, the running profile (which is reported instead) and the
    // climbing profile.
    EXPECT_EQ(found, (std::vector<std::string>{root + "/ab.default-release/places.sqlite 3",
                                               root + "/ef.stale/places.sqlite 4",
                                               h.at("Profiles/absolute/places.sqlite 2")}));
    std::vector<std::string> unreadable;
    for (const auto& u : engine->unreadableTraces()) unreadable.push_back(u.url.path + ": " + u.reason);
    EXPECT_EQ(unreadable, (std::vector<std::string>{root + "/cd.running: in use by a running browser (process " +
                                                    std::to_string(::getpid()) + "): not read"}));
}
