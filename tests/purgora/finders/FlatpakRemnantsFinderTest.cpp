/*
 * Checks the finder that offers folders under ~/.var/app whose id no Flatpak installation deploys.
 * Each test builds a fake home with FlatpakHome, which holds the system, user and extra
 * installations, the application data and any running instances, and installs it. It then
 * searches, mostly through a DiskCleaner engine pumped on a MainLoop until the RecordingDelegate
 * counts a finished search. The cases cover which folders become rows, their cautions, cleaning
 * that leaves folders changed after the scan, stopping, linked paths, unreadable installations and
 * counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "fundora/fs/RemoveTree.h"
#include "fundora/platform/Diagnostics.h"
#include "purgora/engine/DiskCleaner.h"
#include "purgora/finders/FlatpakRemnantsFinder.h"
#include "purgora/finders/RemnantsFinder.h"
#include "purgora/finders/RemnantsFinderFor.h"
#include "purgora/finders/ThisComputerLeftovers.h"
#include "support/EngineDriver.h"
#include "support/FlatpakHome.h"

using namespace purgora;
using testsupport::FlatpakHome;
namespace fsys = std::filesystem;

namespace {

// Fixed clock in seconds given to the finder through setClock, so ages are measured against it;
// data() dates folders 30 days earlier: 1,900,000,000 − 2,592,000 = 1,897,408,000.
constexpr std::int64_t kNow = 1'900'000'000;

// Runs the finder through the engine, as the window and the CLI do.
class FlatpakRemnantsTest : public testing::Test {
protected:
    testsupport::MainLoop loop;
    FlatpakHome h;
    std::shared_ptr<FlatpakRemnantsFinder> finder;
    std::shared_ptr<testsupport::RecordingDelegate> delegate = std::make_shared<testsupport::RecordingDelegate>();
    std::unique_ptr<DiskCleaner> engine;

    // Names of the rows, sorted; the data is dated a month before kNow unless touched.
    std::vector<std::string> scan() {
        // A new finder and engine for each scan, so no rows carry over and a rescan after cleaning
        // sees only what is on disk now; the delegate is kept, hence the before count.
        finder = std::make_shared<FlatpakRemnantsFinder>();
        finder->setClock([] { return kNow; });
        engine = std::make_unique<DiskCleaner>(finder);
        engine->setDelegate(delegate);
        const int before = delegate->finishedSearches;
        engine->startSearch();
        EXPECT_TRUE(loop.runUntil([&] { return delegate->finishedSearches > before; }));
        std::vector<std::string> names;
        for (const auto& item : finder->result()->items) names.push_back(item->name());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::shared_ptr<CleanerItem> row(const std::string& name) const {
        for (const auto& item : finder->result()->items)
            if (item->name() == name) return item;
        return nullptr;
    }
    void data(const std::string& id, std::uint64_t bytes = 100) {
        // Backdating puts the folder outside the 24-hour window that adds the recently-changed
        // caution; bytes sets how much the folder holds, 100 by default.
        testsupport::MacVolume::setModified(h.data(id, bytes), kNow - 30 * 24 * 3600);
    }
};

}  // namespace

TEST_F(FlatpakRemnantsTest, OffersTheDataOfWhatNoInstallationDeploys) {
    // Installed ids: System in the system installation, User with only an active deployment in the
    // user one, and Game in the extra "games" installation; Uninstalled is known with
    // Deployment::none, and its data is still offered.
    h.app(h.systemDir(), "org.example.System");
    h.app(h.userDir(), "org.example.User", FlatpakHome::Deployment::activeOnly);
    h.extraInstallation("games", h.root() + "/games");
    h.app(h.root() + "/games", "com.example.Game");
    h.app(h.systemDir(), "org.example.Uninstalled", FlatpakHome::Deployment::none);
    // Only NeverSeen, System.Sub and Uninstalled come out: an id that matches an installed one
    // only as a prefix still counts as gone, and the dot-name is not listed.
    for (const char* id : {"org.example.System", "org.example.User", "com.example.Game", "org.example.Uninstalled",
                           "org.example.NeverSeen", ".org.example.Hidden", "org.example.System.Sub"})
        data(id);
    // A plain file and a link in ~/.var/app: neither becomes a row, and the link adds no second
    // row for NeverSeen's folder.
    testsupport::writeFile(h.home() + "/.var/app/org.example.File", "a file");
    fsys::create_directory_symlink(h.appData("org.example.NeverSeen"), h.home() + "/.var/app/org.example.Link");
    auto guard = h.install();

    EXPECT_EQ(scan(), (std::vector<std::string>{"org.example.NeverSeen", "org.example.System.Sub",
                                                "org.example.Uninstalled"}));
    const auto item = row("org.example.Uninstalled");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->identifier, "org.example.Uninstalled");
    EXPECT_EQ(item->reason, "No installed Flatpak application has the id org.example.Uninstalled");
    // The size must match an independent measurement of the folder and be at least the 100 bytes
    // data() wrote.
    EXPECT_EQ(item->size(), testsupport::findOracleSize(h.appData("org.example.Uninstalled")));
    EXPECT_GE(item->size(), 100u);
    EXPECT_EQ(item->lastModified, kNow - 30 * 24 * 3600);
    EXPECT_EQ(item->caution, std::nullopt);
    EXPECT_FALSE(item->selected);
    EXPECT_TRUE(FlatpakRemnantsFinder::isAppData(*item));
}

TEST_F(FlatpakRemnantsTest, CautionsWhenTheDataMayStillBeInUse) {
    h.app(h.userDir(), "org.example.Editor");
    struct Case {
        std::string id;
        std::function<void()> setUp;
        std::optional<std::string> caution;
    } cases[] = {
        {"org.example.editor", [] {}, "An installed Flatpak application's id differs only in case (org.example.Editor): "
                                      "it may still use this"},
        {"org.example.Player", [&] { h.instance("1234", "org.example.Player"); },
         "An application with this id is running now"},
        {"org.example.Fresh", [&] { testsupport::MacVolume::setModified(h.appData("org.example.Fresh") + "/config", kNow - 60, false); },
         "Changed within the last 24 hours: an application installed elsewhere may still be using it"},
        {"org.example.Future", [&] { testsupport::MacVolume::setModified(h.appData("org.example.Future") + "/data/payload.bin", kNow + 3600, false); },
         "Changed within the last 24 hours: an application installed elsewhere may still be using it"},
        {"org.example.Quiet", [] {}, std::nullopt},
    };
    for (auto& c : cases) {
        data(c.id);
        c.setUp();
    }
    auto guard = h.install();
    scan();
    // Fresh was touched 60 s before kNow and Future an hour after it, and both get the 24-hour
    // caution, so a future time counts as recent; the month-old Quiet gets none, and the
    // lower-case editor is cautioned against the installed Editor.
    for (const auto& c : cases) {
        const auto item = row(c.id);
        ASSERT_TRUE(item) << c.id;
        EXPECT_EQ(item->caution, c.caution) << c.id;
    }
}

TEST_F(FlatpakRemnantsTest, CleaningDeletesTheSameFolderOnlyAndReportsTheRest) {
    data("org.example.Gone", 5000);
    data("org.example.Replaced", 5000);
    data("org.example.Kept");
    auto guard = h.install();
    scan();
    row("org.example.Gone")->selected = true;
    row("org.example.Replaced")->selected = true;
    // Replaced after the scan by another folder of the same name: not what was shown.
    const std::string replaced = h.appData("org.example.Replaced");
    // The scanned folder now lives at moved-away while a new folder takes its path, so cleaning
    // must tell the object at the path from the one scanned.
    fsys::rename(replaced, h.root() + "/moved-away");
    data("org.example.Replaced");
    engine->startCleaning();
    ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedCleanings == 1; }));

    EXPECT_FALSE(fsys::exists(h.appData("org.example.Gone")));
    // The path now holds the new folder, which survives with its payload.
    EXPECT_TRUE(fsys::exists(replaced + "/data/payload.bin"));
    EXPECT_TRUE(fsys::exists(h.appData("org.example.Kept")));
    ASSERT_EQ(engine->lastCleaningFailures().size(), 1u);
    EXPECT_EQ(engine->lastCleaningFailures()[0].url.path, replaced);
    EXPECT_EQ(engine->lastCleaningFailures()[0].reason, fundora::fs::kChangedSinceScan);
    EXPECT_EQ(scan(), (std::vector<std::string>{"org.example.Kept", "org.example.Replaced"}));
}

TEST_F(FlatpakRemnantsTest, AStoppedSearchReportsNothingMeasuredInPart) {
    data("org.example.A");
    auto guard = h.install();
    // Searched directly without the engine; the stop is requested before search() starts, so no
    // row, not even one measured in part, is reported.
    FlatpakRemnantsFinder stopped;
    std::stop_source stop;
    stop.request_stop();
    stopped.setStopToken(stop.get_token());
    stopped.search();
    EXPECT_TRUE(stopped.result()->items.empty());
}

TEST_F(FlatpakRemnantsTest, TheContextChoosesTheFinder) {
    {
        auto guard = h.install();
        // This computer's leftovers hold the Flatpak finder among their finders.
        const auto leftovers = std::dynamic_pointer_cast<ThisComputerLeftovers>(remnantsFinderForContext());
        ASSERT_TRUE(leftovers);
        EXPECT_TRUE(std::any_of(leftovers->finders().begin(), leftovers->finders().end(), [](const auto& f) {
            return std::dynamic_pointer_cast<FlatpakRemnantsFinder>(f) != nullptr;
        }));
    }
    testsupport::MacVolume mac;
    auto guard = mac.install();
    EXPECT_TRUE(std::dynamic_pointer_cast<RemnantsFinder>(remnantsFinderForContext()));
}

// ~/.var/app, or ~/.var, a link (to a folder outside the home, or inside it): nothing is
// listed and a diagnostic says so.
TEST_F(FlatpakRemnantsTest, ALinkOnTheWayToAppDataListsNothingAndSaysSo) {
    struct Case {
        std::string linked;  // below the home
        bool outsideHome;
    };
    // Links: ~/.var/app to a folder outside the home, ~/.var to one outside, and ~/.var/app to a
    // folder inside the home under Documents.
    const Case cases[] = {{"/.var/app", true}, {"/.var", true}, {"/.var/app", false}};
    for (const auto& c : cases) {
        FlatpakHome home;
        const std::string target = c.outsideHome ? home.root() + "/outside" : home.home() + "/Documents/var";
        testsupport::writeFile(target + "/app/org.example.Elsewhere/data", "x");
        fsys::remove_all(home.home() + c.linked);
        // Linking ~/.var needs the target itself, whose app subfolder holds the data; linking
        // ~/.var/app needs target/app.
        fsys::create_directory_symlink(c.linked == "/.var" ? target : target + "/app", home.home() + c.linked);
        std::vector<std::string> said;
        fundora::platform::setDiagnosticSink([&](std::string_view line) { said.emplace_back(line); });
        {
            auto guard = home.install();
            FlatpakRemnantsFinder finder;
            finder.search();
            EXPECT_TRUE(finder.result()->items.empty()) << c.linked;
        }
        fundora::platform::setDiagnosticSink({});
        EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& line) {
            // Every case must name ~/.var/app in quotes, even when the link is ~/.var one level
            // up.
            return line.find("Not listed: \"" + home.home() + "/.var/app\"") != std::string::npos;
        })) << c.linked;
    }
}

// The folder shown, moved after the scan behind a link (the same object, reached through
// ~/.var now a link to where it went): deletion resolves beneath the home and leaves it.
TEST_F(FlatpakRemnantsTest, AFolderMovedBehindALinkAfterTheScanIsNotDeleted) {
    data("org.example.Gone");
    auto guard = h.install();
    ASSERT_EQ(scan(), std::vector<std::string>{"org.example.Gone"});
    row("org.example.Gone")->selected = true;
    const std::string elsewhere = h.root() + "/elsewhere";
    // The same folder object now sits at elsewhere and is reached through a link at ~/.var, so the
    // path shown still leads to it.
    fsys::rename(h.home() + "/.var", elsewhere);
    fsys::create_directory_symlink(elsewhere, h.home() + "/.var");
    engine->startCleaning();
    ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedCleanings == 1; }));
    EXPECT_TRUE(fsys::exists(elsewhere + "/app/org.example.Gone/data/payload.bin"));
    ASSERT_EQ(engine->lastCleaningFailures().size(), 1u);
    // The reason carries the system message for ELOOP, the errno POSIX gives when resolution meets
    // a symbolic link it may not follow.
    EXPECT_NE(engine->lastCleaningFailures()[0].reason.find(std::strerror(ELOOP)), std::string::npos)
        << engine->lastCleaningFailures()[0].reason;
}

// An installation that could not be read: every row says an application there may still
// be installed, and the installation is named.
TEST_F(FlatpakRemnantsTest, AnUnreadableInstallationCautionsEveryRow) {
    h.extraInstallation("usb", h.root() + "/usb");
    fsys::remove(h.root() + "/usb");
    data("org.example.A");
    data("org.example.B");
    auto guard = h.install();
    // Both folders are still offered, each with the caution, and the unreadable installation is
    // reported by name.
    ASSERT_EQ(scan(), (std::vector<std::string>{"org.example.A", "org.example.B"}));
    for (const auto& item : finder->result()->items) {
        ASSERT_TRUE(item->caution) << item->name();
        EXPECT_NE(item->caution->find("A Flatpak installation could not be read"), std::string::npos);
    }
    ASSERT_EQ(finder->unreadableInstallations().size(), 1u);
    EXPECT_EQ(finder->unreadableInstallations()[0].name, "usb");
}

TEST_F(FlatpakRemnantsTest, CountsFollowTheSearchToTheRowsAndTheirSizes) {
    // Installed has 9000 bytes but is deployed, so only the 120 others become rows, holding 10 to
    // 129 bytes.
    h.app(h.systemDir(), "org.example.Installed");
    data("org.example.Installed", 9000);
    for (int i = 0; i < 120; ++i) data("org.gone.App" + std::to_string(i), static_cast<std::uint64_t>(10 + i));
    auto guard = h.install();
    ASSERT_EQ(scan().size(), 120u);
    // An empty string means countsFault found no disagreement between the counts heard during the
    // search and the final rows and sizes.
    EXPECT_EQ(testsupport::countsFault(delegate->counts, finder->result()->items), "");

    // Counted through this computer's leftovers too, which joins its finders' counts.
    auto joined = std::make_shared<ThisComputerLeftovers>(
        std::vector<std::shared_ptr<IDiskCleanerCategory>>{std::make_shared<FlatpakRemnantsFinder>(),
                                                           std::make_shared<FlatpakRemnantsFinder>()});
    auto heard = std::make_shared<testsupport::RecordingDelegate>();
    DiskCleaner both(joined);
    both.setDelegate(heard);
    both.startSearch();
    ASSERT_TRUE(loop.runUntil([&] { return heard->finishedSearches == 1; }));
    // Both finders search the same home and each lists all 120 folders, so the joined result holds
    // 2 × 120 = 240 rows with nothing merged.
    ASSERT_EQ(joined->result()->items.size(), 240u);
    EXPECT_EQ(testsupport::countsFault(heard->counts, joined->result()->items), "");
}
