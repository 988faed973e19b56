/*
 * Tests the Linux leftover finders. SnapRemnantsFinder should offer the ~/snap folders of snaps no
 * longer installed, SnapCatalogue names the instances a .snap file keeps, and
 * ThisComputerLeftovers merges four finders. Each test builds a fake home and system root with
 * FlatpakHome, installs it or its ProcessContext for the search, and runs the finder either
 * through a DiskCleaner engine via EngineRun or by calling search() directly. The snap cases are
 * table-driven: each Case prepares files, then gives the sorted folders expected, a fragment of
 * every row's reason, whether the search fails closed, and the note expected.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "fundora/platform/Diagnostics.h"
#include "fundora/snap/SnapCatalogue.h"
#include "purgora/engine/DiskCleaner.h"
#include "purgora/finders/AppImageRemnantsFinder.h"
#include "purgora/finders/FlatpakRemnantsFinder.h"
#include "purgora/finders/LauncherRemnantsFinder.h"
#include "purgora/finders/RemnantsFinderFor.h"
#include "purgora/finders/SnapRemnantsFinder.h"
#include "purgora/finders/ThisComputerLeftovers.h"
#include "support/EngineDriver.h"
#include "support/FlatpakHome.h"

using namespace purgora;
using testsupport::FlatpakHome;
namespace fsys = std::filesystem;

namespace {

// kNow is the fixed clock given to finders. kMonthAgo is 30 × 24 × 3600 = 2,592,000 seconds
// earlier, well outside the 24-hour window for recent changes.
constexpr std::int64_t kNow = 1'900'000'000;
constexpr std::int64_t kMonthAgo = kNow - 30 * 24 * 3600;

// Sorted so that assertions do not depend on the order the finder produces.
std::vector<std::string> namesOf(const CleanerResult& result) {
    std::vector<std::string> names;
    for (const auto& item : result.items) names.push_back(item->name());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs a category through the engine, as the window and the CLI do.
struct EngineRun {
    // Kept as members so that the engine and delegate outlive search() and can be reused across
    // rounds.
    testsupport::MainLoop loop;
    std::shared_ptr<testsupport::RecordingDelegate> delegate = std::make_shared<testsupport::RecordingDelegate>();
    std::unique_ptr<DiskCleaner> engine;

    void search(std::shared_ptr<IDiskCleanerCategory> category) {
        engine = std::make_unique<DiskCleaner>(std::move(category));
        engine->setDelegate(delegate);
        // Waiting for the count to rise past its earlier value, rather than to reach one, lets the
        // same EngineRun search more than once.
        const int before = delegate->finishedSearches;
        engine->startSearch();
        ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedSearches > before; }));
    }
};

// Creates ~/snap/<instance> and ages it to kMonthAgo, so it draws no recent-change caution;
// returns the folder's path.
std::string snapData(const FlatpakHome& h, const std::string& instance) {
    const std::string folder = h.snapData(instance);
    testsupport::MacVolume::setModified(folder, kMonthAgo);
    return folder;
}

// One row of the snap table. failsClosed means every offered row carries a caution and
// anyFailsClosed holds for the notes.
struct Case {
    std::string name;
    std::function<void(FlatpakHome&, fundora::platform::ProcessContext&)> setUp;
    std::vector<std::string> offered;
    std::string reason;      // of every row ("" unchecked)
    bool failsClosed = false;
    std::string note;        // in the notes ("" none at all)
};

}  // namespace

// Which ~/snap folders are offered, for each way a snap can be (or no longer be) there.
TEST(SnapRemnantsFinderTest, OffersOnlyTheDataOfSnapsNoLongerInstalled) {
    // Each setUp leaves out h.snapd() unless its case needs snapd present, and several cases build
    // the install state from mounts or .snap files instead.
    const Case cases[] = {
        {"a disabled snap (no current) is kept",
         [](FlatpakHome& h, auto&) {
             // A disabled snap is still installed, so the vlc folder is kept.
             h.snapMounted("vlc", /*disabled=*/true);
             snapData(h, "vlc");
             snapData(h, "gone");
         },
         {"gone"}, "No installed snap is named gone"},
        {"a snap present only as a .snap file is kept",
         [](FlatpakHome& h, auto&) {
             h.snapFile("spotify", "x1");
             snapData(h, "spotify");
             snapData(h, "gone");
         },
         {"gone"}},
        {"a snap mounted below /var/lib/snapd/snap is kept",
         [](FlatpakHome& h, auto&) {
             h.snapMounted("code", false, /*underSnapd=*/true);
             snapData(h, "code");
             snapData(h, "gone");
         },
         {"gone"}},
        {"a parallel install owns <name>_<key>; its .snap file matches <name>_* too",
         [](FlatpakHome& h, auto&) {
             // firefox_work's .snap file owns both firefox_work and firefox, as SnapCatalogue's
             // cases show. The mount of chromium_beta owns chromium_beta only. That leaves
             // chromium, fire and firefox_old.
             h.snapFile("firefox_work", "7");
             h.snapMounted("chromium_beta");
             for (const char* d : {"firefox", "firefox_work", "chromium", "chromium_beta", "firefox_old", "fire"})
                 snapData(h, d);
         },
         {"chromium", "fire", "firefox_old"}},
        {"an empty mount folder, a file in /snap and a stray file name install nothing",
         [](FlatpakHome& h, auto&) {
             // None of these installs anything. ghost is an empty mount folder and note a plain
             // file in /snap; note.snap has no revision part and _3.snap has an empty name, so
             // neither file yields an instance.
             testsupport::makeFolders(h.systemRoot() + "/snap/ghost");
             testsupport::writeFile(h.systemRoot() + "/snap/note", "x");
             testsupport::writeFile(h.systemRoot() + "/var/lib/snapd/snaps/note.snap", "x");
             testsupport::writeFile(h.systemRoot() + "/var/lib/snapd/snaps/_3.snap", "x");
             for (const char* d : {"ghost", "note"}) snapData(h, d);
         },
         {"ghost", "note"}},
        {"snapd purged: every folder, saying so",
         [](FlatpakHome& h, auto&) {
             // With nothing of snapd present, every folder is offered and the reason says why.
             snapData(h, "vlc");
             snapData(h, "spotify");
         },
         {"spotify", "vlc"}, "snapd is no longer installed"},
        {"inside a Flatpak sandbox: nothing, and why",
         [](FlatpakHome& h, auto&) {
             h.snapd();
             snapData(h, "gone");
             // The Flatpak info file marks the process as sandboxed, so nothing is offered and one
             // note explains it.
             testsupport::writeFile(h.flatpakInfo(), "[Application]\nname=com.relikto.Relikto\n");
         },
         {}, "", false, "runs inside a Flatpak sandbox"},
        {"running as a snap: nothing, and why",
         [](FlatpakHome& h, auto& context) {
             h.snapd();
             snapData(h, "gone");
             // Changes the context rather than the files; this takes effect because the guard is
             // installed only after setUp.
             context.sandbox.snapVariable = true;
         },
         {}, "", false, "runs as a snap"},
        {"an unreadable snaps folder fails closed",
         [](FlatpakHome& h, auto&) {
             h.snapMounted("vlc");
             // A file stands where the snaps folder should be. vlc is still known from its mount,
             // while gone is offered with a caution.
             testsupport::writeFile(h.systemRoot() + "/var/lib/snapd/snaps", "not a folder");
             snapData(h, "vlc");
             snapData(h, "gone");
         },
         {"gone"}, "", true, "A snapd folder could not be read"},
        {"a snap folder that cannot be opened fails closed",
         [](FlatpakHome& h, auto&) {
             h.snapd();
             testsupport::makeFolders(h.systemRoot() + "/snap");
             // The relative link "loop" inside /snap points at itself, so it cannot be opened and
             // the search fails closed.
             fsys::create_symlink("loop", h.systemRoot() + "/snap/loop");
             snapData(h, "loop");
         },
         {"loop"}, "", true, "A snapd folder could not be read"},
        {"links, hidden folders and files in ~/snap are never offered",
         [](FlatpakHome& h, auto&) {
             // Only real is a plain folder. linked leads outside the home, inside is a link to
             // another ~/snap folder, and .hidden and file.txt are skipped.
             h.snapd();
             snapData(h, "real");
             testsupport::makeFolders(h.root() + "/elsewhere/data");
             fsys::create_directory_symlink(h.root() + "/elsewhere", h.home() + "/snap/linked");
             fsys::create_directory_symlink(h.home() + "/snap/real", h.home() + "/snap/inside");
             snapData(h, ".hidden");
             testsupport::writeFile(h.home() + "/snap/file.txt", "x");
         },
         {"real"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FlatpakHome h;
        auto context = h.context();
        // setUp may change context before ContextGuard installs it, which is why the guard is
        // created after this call.
        c.setUp(h, context);
        testsupport::ContextGuard guard(context);
        auto finder = std::make_shared<SnapRemnantsFinder>();
        finder->setClock([] { return kNow; });
        EngineRun run;
        run.search(finder);
        EXPECT_EQ(namesOf(*finder->result()), c.offered);
        for (const auto& item : finder->result()->items) {
            EXPECT_EQ(item->kind, "Snap");
            EXPECT_EQ(item->identifier, item->name());
            if (!c.reason.empty()) EXPECT_NE(item->reason.find(c.reason), std::string::npos) << item->reason;
            // Failing closed cautions every row, so that "all" leaves them.
            EXPECT_EQ(item->caution.has_value(), c.failsClosed) << item->caution.value_or("");
        }
        const auto notes = finder->notes();
        // Whether any note fails closed must agree with the case, whether or not rows were
        // offered.
        EXPECT_EQ(anyFailsClosed(notes), c.failsClosed);
        if (c.note.empty()) {
            EXPECT_TRUE(notes.empty());
        } else {
            ASSERT_FALSE(notes.empty());
            for (const auto& note : notes) {
                EXPECT_EQ(note.kind, "Snap");
                EXPECT_NE(note.text.find(c.note), std::string::npos) << note.text;
            }
        }
        // The sandbox says so once.
        if (!c.failsClosed && !c.note.empty()) EXPECT_EQ(notes.size(), 1u);
    }
}

// A change 60 seconds before kNow, inside fresh's common folder, is enough to caution fresh even
// though the folder itself is a month old. Each size must equal what findOracleSize measures for
// the same folder.
TEST(SnapRemnantsFinderTest, CautionsRecentChangesAndMeasuresTheFolder) {
    FlatpakHome h;
    h.snapd();
    snapData(h, "quiet");
    const std::string fresh = snapData(h, "fresh");
    testsupport::MacVolume::setModified(fresh + "/common", kNow - 60, false);
    auto guard = h.install();
    auto finder = std::make_shared<SnapRemnantsFinder>();
    finder->setClock([] { return kNow; });
    EngineRun run;
    run.search(finder);
    ASSERT_EQ(namesOf(*finder->result()), (std::vector<std::string>{"fresh", "quiet"}));
    for (const auto& item : finder->result()->items) {
        EXPECT_EQ(item->size(), testsupport::findOracleSize(h.home() + "/snap/" + item->name()));
        if (item->name() == "fresh")
            EXPECT_EQ(item->caution, "Changed within the last 24 hours: an application installed elsewhere may still "
                                     "be using it");
        else
            EXPECT_EQ(item->caution, std::nullopt);
    }
}

// ~/snap a link (to a folder outside the home): nothing is listed and a diagnostic says so.
TEST(SnapRemnantsFinderTest, ALinkedSnapFolderListsNothing) {
    FlatpakHome h;
    testsupport::makeFolders(h.root() + "/outside/gone/common");
    fsys::create_directory_symlink(h.root() + "/outside", h.home() + "/snap");
    std::vector<std::string> said;
    // The sink captures said by reference, so it must be cleared before said goes out of scope.
    fundora::platform::setDiagnosticSink([&](std::string_view line) { said.emplace_back(line); });
    {
        auto guard = h.install();
        SnapRemnantsFinder finder;
        finder.search();
        EXPECT_TRUE(finder.result()->items.empty());
    }
    fundora::platform::setDiagnosticSink({});
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& line) {
        return line.find("Not listed: \"" + h.home() + "/snap\"") != std::string::npos;
    }));
}

// A name of the form name_revision.snap keeps name, and name_key_revision.snap keeps both name and
// name_key. A file with no revision, an empty name, an empty revision, no .snap ending or nothing
// but the ending keeps none.
TEST(SnapCatalogueTest, NamesTheInstancesASnapFileKeeps) {
    using Names = std::vector<std::string>;
    const std::pair<std::string, Names> cases[] = {
        {"vlc_3777.snap", {"vlc"}}, {"vlc_work_3777.snap", {"vlc", "vlc_work"}}, {"core22_x1.snap", {"core22"}},
        {"vlc.snap", {}},           {"_3.snap", {}},                             {"vlc_.snap", {}},
        {"vlc_3777", {}},           {".snap", {}},
    };
    for (const auto& [file, instances] : cases)
        EXPECT_EQ(fundora::snap::SnapCatalogue::instancesOfSnapFile(file), instances) << file;
}

// This computer's leftovers: each finder's rows with their kind, and their notes.
TEST(ThisComputerLeftoversTest, MergesTheRowsAndNotesOfEveryFinder) {
    // The extra installation's folder is removed after it is registered, so the Flatpak finder
    // fails closed on it. Its row is still offered, and its note carries the failure.
    FlatpakHome h;
    h.extraInstallation("usb", h.root() + "/usb");
    fsys::remove(h.root() + "/usb");  // not connected: the Flatpak side fails closed
    testsupport::MacVolume::setModified(h.data("org.example.Gone"), kMonthAgo);
    h.snapd();
    snapData(h, "gone");
    auto guard = h.install();

    // The finder chosen for this context is expected to combine the Flatpak, Snap, AppImage and
    // Launcher finders, in that order.
    auto leftovers = std::dynamic_pointer_cast<ThisComputerLeftovers>(remnantsFinderForContext());
    ASSERT_TRUE(leftovers);
    ASSERT_EQ(leftovers->finders().size(), 4u);
    EXPECT_TRUE(std::dynamic_pointer_cast<FlatpakRemnantsFinder>(leftovers->finders()[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<SnapRemnantsFinder>(leftovers->finders()[1]));
    EXPECT_TRUE(std::dynamic_pointer_cast<AppImageRemnantsFinder>(leftovers->finders()[2]));
    EXPECT_TRUE(std::dynamic_pointer_cast<LauncherRemnantsFinder>(leftovers->finders()[3]));
    EngineRun run;
    // Both rounds must give the same rows and a single note, so a second search replaces the
    // merged result instead of appending to it. Rows follow finder order: Flatpak before Snap.
    for (int round = 0; round < 2; ++round) {  // a second search replaces, never adds
        run.search(leftovers);
        std::vector<std::pair<std::string, std::string>> rows;
        for (const auto& item : leftovers->result()->items) rows.emplace_back(item->kind, item->name());
        EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{{"Flatpak", "org.example.Gone"},
                                                                         {"Snap", "gone"}}));
        const auto notes = leftovers->notes();
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].kind, "Flatpak");
        EXPECT_EQ(notes[0].name, "usb");
        EXPECT_TRUE(notes[0].failsClosed);
    }
}

// With the stop already requested, the merged search returns no items even though the gone folder
// would otherwise be offered.
TEST(ThisComputerLeftoversTest, AStoppedSearchRunsNoFurtherFinder) {
    FlatpakHome h;
    h.snapd();
    snapData(h, "gone");
    auto guard = h.install();
    ThisComputerLeftovers leftovers(thisComputerFinders());
    std::stop_source stop;
    stop.request_stop();
    leftovers.setStopToken(stop.get_token());
    leftovers.search();
    EXPECT_TRUE(leftovers.result()->items.empty());
}
