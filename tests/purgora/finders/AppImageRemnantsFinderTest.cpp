// What desktop integration left behind for AppImages that no longer exist.
#include "purgora/finders/AppImageRemnantsFinder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "fundora/fs/RemoveTree.h"
#include "fundora/platform/Diagnostics.h"
#include "purgora/engine/DiskCleaner.h"
#include "support/DesktopEntries.h"
#include "support/EngineDriver.h"
#include "support/FlatpakHome.h"

using namespace purgora;
using testsupport::FlatpakHome;
namespace fsys = std::filesystem;

namespace {

// Fixed time for the finder's clock. Every age in these tests is measured against it.
constexpr std::int64_t kNow = 1'900'000'000;

// The fake home is shared by all scans in a test, while scan() rebuilds the finder and the engine
// each time.
class AppImageRemnantsTest : public testing::Test {
protected:
    testsupport::MainLoop loop;
    FlatpakHome h;
    std::shared_ptr<AppImageRemnantsFinder> finder;
    std::shared_ptr<testsupport::RecordingDelegate> delegate = std::make_shared<testsupport::RecordingDelegate>();
    std::unique_ptr<DiskCleaner> engine;

    // The AppImages live outside the home, on "drives" in the fixture's root.
    std::string drive(const std::string& relative) const { return h.root() + "/media/" + relative; }

    // Names of the rows, sorted; everything dated a month before kNow.
    std::vector<std::string> scan() {
        // Dates ~/.local a month before kNow, so no file counts as recently changed unless a test
        // changes one afterwards.
        testsupport::MacVolume::setModified(h.home() + "/.local", kNow - 30 * 24 * 3600);
        finder = std::make_shared<AppImageRemnantsFinder>();
        // The finder judges recent changes against kNow rather than the real clock.
        finder->setClock([] { return kNow; });
        engine = std::make_unique<DiskCleaner>(finder);
        engine->setDelegate(delegate);
        // The delegate outlives each engine, so the wait is for one more finished search than
        // before this scan.
        const int before = delegate->finishedSearches;
        engine->startSearch();
        EXPECT_TRUE(loop.runUntil([&] { return delegate->finishedSearches > before; }));
        std::vector<std::string> names;
        for (const auto& item : finder->result()->items) names.push_back(item->name());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Returns the first row with that name, or nullptr when there is none.
    std::shared_ptr<CleanerItem> row(const std::string& name) const {
        for (const auto& item : finder->result()->items)
            if (item->name() == name) return item;
        return nullptr;
    }
};

}  // namespace

TEST_F(AppImageRemnantsTest, OffersOnlyTheIntegrationOfAnAppImageThatIsProvablyGone) {
    fsys::create_directories(drive("usb/Apps"));
    fsys::create_directories(drive("home-apps"));
    // setUp builds one integration case. offered says whether a row with that name must appear.
    struct Case {
        std::string name;
        std::function<void()> setUp;
        bool offered;
    } cases[] = {
        // The AppImage is gone from a folder that is there.
        {"Gone", [&] { testsupport::integrateAppImage(h, drive("usb/Apps/Gone.AppImage"), "Gone"); }, true},
        // A path the file format and the Exec quoting must both carry.
        {"Spaced", [&] { testsupport::integrateAppImage(h, drive("home-apps/My \"Apps\" Bär.AppImage"), "Spaced"); }, true},
        // Its folder is missing too: a drive that is not mounted now.
        {"Unmounted", [&] { testsupport::integrateAppImage(h, drive("offline/Apps/Unmounted.AppImage"), "Unmounted"); }, false},
        // Still there.
        {"Present", [&] {
             // The AppImage file really exists, so its integration is not a remnant.
             testsupport::writeFile(drive("usb/Apps/Present.AppImage"), "ELF");
             testsupport::integrateAppImage(h, drive("usb/Apps/Present.AppImage"), "Present");
         }, false},
        // A link standing there is something: not gone.
        {"Linked", [&] {
             // A dangling link at the AppImage's path still counts as present.
             fsys::create_symlink(drive("nowhere"), drive("usb/Apps/Linked.AppImage"));
             testsupport::integrateAppImage(h, drive("usb/Apps/Linked.AppImage"), "Linked");
         }, false},
        // Written for another path: the hash does not match the AppImage it names.
        {"Mismatch", [&] {
             // Other's menu entry is removed, so only its files and hash remain. Mismatch is then
             // integrated under Other's hash, which does not match its own path.
             const auto other = testsupport::integrateAppImage(h, drive("usb/Apps/Other.AppImage"), "Other");
             fsys::remove(other.menuEntry);
             testsupport::integrateAppImage(h, drive("usb/Apps/Mismatch.AppImage"), "Mismatch", other.hash);
         }, false},
        // The identifier inside disagrees with the file name.
        {"Identifier", [&] {
             // Rewrites the menu entry with an identifier that differs from the hash its file name
             // carries.
             const auto i = testsupport::integrateAppImage(h, drive("usb/Apps/Identifier.AppImage"), "Identifier");
             std::string text = testsupport::launcherText("Identifier", drive("usb/Apps/Identifier.AppImage"),
                                                          "X-AppImage-Identifier=0123456789abcdef0123456789abcdef\n");
             testsupport::writeFile(i.menuEntry, text);
         }, false},
        // A relative TryExec names no AppImage.
        {"Relative", [&] {
             // TryExec is rewritten to a relative name, which points at no absolute AppImage path.
             const auto i = testsupport::integrateAppImage(h, drive("usb/Apps/Relative.AppImage"), "Relative");
             testsupport::writeFile(i.menuEntry, testsupport::launcherText("Relative", "Relative.AppImage",
                                                                           "TryExec=Relative.AppImage\nX-AppImage-Identifier=" + i.hash + "\n"));
         }, false},
        // Exec breaks the quoting rules: not parsed cleanly, not judged.
        {"BadExec", [&] {
             // Exec opens a quote it never closes, so the entry cannot be parsed cleanly and is
             // not judged.
             const auto i = testsupport::integrateAppImage(h, drive("usb/Apps/BadExec.AppImage"), "BadExec");
             testsupport::writeFile(i.menuEntry, testsupport::launcherText("BadExec", "\"" + drive("usb/Apps/BadExec.AppImage"),
                                                                           "TryExec=" + drive("usb/Apps/BadExec.AppImage") +
                                                                               "\nX-AppImage-Identifier=" + i.hash + "\n"));
         }, false},
    };
    // All cases are created before the home is installed and the scan runs.
    for (auto& c : cases) c.setUp();
    auto guard = h.install();
    const auto names = scan();
    for (const auto& c : cases)
        EXPECT_EQ(std::count(names.begin(), names.end(), c.name), c.offered ? 1 : 0) << c.name;
    // Only Unmounted counts here: the other refused cases are refused for other reasons.
    EXPECT_EQ(finder->leftOutForMissingFolder(), 1);
    // Said once, as the leftovers' note the CLI and the window show; it blocks nothing.
    const auto notes = finder->notes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].kind, "AppImage");
    EXPECT_NE(notes[0].text.find("1 AppImage integration was left out"), std::string::npos) << notes[0].text;
    EXPECT_FALSE(notes[0].failsClosed);
    EXPECT_TRUE(finder->skippedFiles().empty());
}

TEST_F(AppImageRemnantsTest, OneRowHoldsEveryFileOfTheAppImage) {
    fsys::create_directories(drive("usb/Apps"));
    const auto gone = testsupport::integrateAppImage(h, drive("usb/Apps/Gone.AppImage"), "Gone");
    // Another AppImage's icon, a folder and a link with the same hash are not its files.
    testsupport::integrateAppImage(h, drive("usb/Apps/Kept.AppImage"), "Kept");
    testsupport::writeFile(drive("usb/Apps/Kept.AppImage"), "ELF");
    // A folder and a link named with Gone's hash are not counted among its files, as the exact
    // comparison with gone.files below shows.
    fsys::create_directories(h.home() + "/.local/share/icons/hicolor/48x48/apps/appimagekit_" + gone.hash + "_folder");
    fsys::create_symlink(h.root() + "/elsewhere.png",
                         h.home() + "/.local/share/icons/hicolor/48x48/apps/appimagekit_" + gone.hash + "_link.png");
    auto guard = h.install();
    ASSERT_EQ(scan(), std::vector<std::string>{"Gone"});
    const auto item = row("Gone");
    EXPECT_EQ(item->kind, "AppImage");
    // The row's url is the menu entry and its suburls are the other files of the integration. The
    // identifier joins the hash and the name.
    EXPECT_EQ(item->url->url.path, gone.menuEntry);
    EXPECT_EQ(item->identifier, "appimagekit_" + gone.hash + "-Gone");
    EXPECT_EQ(item->reason, "The AppImage " + drive("usb/Apps/Gone.AppImage") + " no longer exists");
    std::vector<std::string> files;
    for (const auto& s : item->suburls) files.push_back(s->url.path);
    std::sort(files.begin(), files.end());
    auto expected = gone.files;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
    EXPECT_EQ(item->caution, std::nullopt);
    // The date comes from the month-old timestamp set in scan().
    EXPECT_EQ(item->lastModified, kNow - 30 * 24 * 3600);
    // The row's size includes its suburls, so it exceeds the menu entry alone.
    EXPECT_GT(item->size(), item->url->size);
}

TEST_F(AppImageRemnantsTest, TwoMenuEntriesOfOneAppImageShareNoFile) {
    fsys::create_directories(drive("usb/Apps"));
    const auto gone = testsupport::integrateAppImage(h, drive("usb/Apps/Gone.AppImage"), "Gone");
    // A second menu entry carrying the same hash. Both rows read the name "Gone" from the shared
    // content.
    const std::string renamed = h.home() + "/.local/share/applications/appimagekit_" + gone.hash + "-Renamed.desktop";
    fsys::copy_file(gone.menuEntry, renamed);
    auto guard = h.install();
    ASSERT_EQ(scan(), (std::vector<std::string>{"Gone", "Gone"}));
    std::size_t files = 0;
    for (const auto& item : finder->result()->items) files += item->suburls.size();
    // The suburls across both rows add up to exactly the integration's files, so no file belongs
    // to two rows.
    EXPECT_EQ(files, gone.files.size());
}

TEST_F(AppImageRemnantsTest, ARecentChangeToAnyOfItsFilesIsCautioned) {
    fsys::create_directories(drive("usb/Apps"));
    const auto gone = testsupport::integrateAppImage(h, drive("usb/Apps/Gone.AppImage"), "Gone");
    auto guard = h.install();
    // The first scan builds the finder, which is then searched again directly once the items are
    // cleared.
    scan();
    // One file is set to a minute before kNow, inside the 24-hour window.
    testsupport::MacVolume::setModified(gone.files[2], kNow - 60, false);
    finder->setClock([] { return kNow; });
    finder->result()->items.clear();
    finder->search();
    ASSERT_EQ(finder->result()->items.size(), 1u);
    EXPECT_EQ(finder->result()->items[0]->caution,
              "Changed within the last 24 hours: an application installed elsewhere may still be using it");
}

TEST_F(AppImageRemnantsTest, HostileMenuEntriesAreSkippedWithANote) {
    fsys::create_directories(drive("usb/Apps"));
    struct Case {
        std::string name;
        std::function<void(const std::string& entry)> spoil;
        const char* reason;
    } cases[] = {
        {"Fifo", [](const std::string& e) { fsys::remove(e); ASSERT_EQ(::mkfifo(e.c_str(), 0600), 0); }, "is not a regular file"},
        {"Link", [&](const std::string& e) {
             fsys::rename(e, h.root() + "/real.desktop");
             fsys::create_symlink(h.root() + "/real.desktop", e);
         }, "is a symbolic link"},
        {"Huge", [](const std::string& e) { fsys::resize_file(e, (1u << 20) + 1); }, "is larger than 1048576 bytes"},
        {"Escape", [](const std::string& e) { testsupport::writeFile(e, "[Desktop Entry]\nName=a\\z\n"); }, "unknown escape"},
        {"Binary", [](const std::string& e) { testsupport::writeFile(e, std::string("\0\xff\x01", 3)); }, "not UTF-8"},
    };
    // Each case integrates an AppImage whose file is missing and then spoils its menu entry.
    // Without the spoiling, the entry would be offered.
    for (auto& c : cases) c.spoil(testsupport::integrateAppImage(h, drive("usb/Apps/" + c.name + ".AppImage"), c.name).menuEntry);
    auto guard = h.install();
    // No spoiled entry is offered; each one is skipped instead.
    EXPECT_TRUE(scan().empty());
    const auto& skipped = finder->skippedFiles();
    // One skip per case, matched by the entry's "-<name>.desktop" suffix and a reason substring.
    ASSERT_EQ(skipped.size(), std::size(cases));
    for (const auto& c : cases) {
        EXPECT_TRUE(std::any_of(skipped.begin(), skipped.end(), [&](const SkippedFile& s) {
            return s.url.path.find("-" + c.name + ".desktop") != std::string::npos &&
                   s.reason.find(c.reason) != std::string::npos;
        })) << c.name;
    }
}

TEST_F(AppImageRemnantsTest, CleaningDeletesEveryFileShownAndNothingReplaced) {
    fsys::create_directories(drive("usb/Apps"));
    const auto gone = testsupport::integrateAppImage(h, drive("usb/Apps/Gone.AppImage"), "Gone");
    const auto swapped = testsupport::integrateAppImage(h, drive("usb/Apps/Swapped.AppImage"), "Swapped");
    auto guard = h.install();
    ASSERT_EQ(scan(), (std::vector<std::string>{"Gone", "Swapped"}));
    row("Gone")->selected = true;
    row("Swapped")->selected = true;
    // An icon replaced after the scan by another file of the same name: not what was shown.
    const std::string replaced = swapped.files[0];
    // Moving the original away and writing a new file at the same path gives a different file
    // under the old name. Cleaning must refuse it.
    fsys::rename(replaced, h.root() + "/moved-away.png");
    testsupport::writeFile(replaced, "a new icon");
    engine->startCleaning();
    ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedCleanings == 1; }));

    // Everything else shown is deleted: all of Gone's files and Swapped's menu entry and second
    // file.
    EXPECT_FALSE(fsys::exists(gone.menuEntry));
    for (const auto& f : gone.files) EXPECT_FALSE(fsys::exists(f)) << f;
    EXPECT_FALSE(fsys::exists(swapped.menuEntry));
    EXPECT_TRUE(fsys::exists(replaced));
    EXPECT_FALSE(fsys::exists(swapped.files[1]));
    ASSERT_EQ(engine->lastCleaningFailures().size(), 1u);
    EXPECT_EQ(engine->lastCleaningFailures()[0].url.path, replaced);
    EXPECT_EQ(engine->lastCleaningFailures()[0].reason, fundora::fs::kChangedSinceScan);
    // The row stays with what is left of it.
    const auto left = row("Swapped");
    ASSERT_TRUE(left);
    ASSERT_EQ(left->suburls.size(), 1u);
    EXPECT_EQ(left->suburls[0]->url.path, replaced);
}
