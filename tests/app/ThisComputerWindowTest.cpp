// The window's start choice and the window on this computer, offscreen on the real QML
// and models: what a person clicks, and what is on disk after.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QtTest/QTest>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/Appearance.h"
#include "app/ReliktoApp.h"
#include "app/StartChoiceWindow.h"
#include "app/models/MainModel.h"
#include "app/models/leftovers/LeftoversModel.h"
#include "app/models/StartChoiceModel.h"
#include "app/models/cleanup/CleanupModel.h"
#include "app/models/privacy/PrivacyModel.h"
#include "app/tools/WindowDriver.h"
#include "fundora/settings/UserDefaults.h"
#include "purgora/engine/IDiskCleanerCategory.h"
#include "support/ChildProcess.h"
#include "support/EmptyXbel.h"
#include "support/LinuxHome.h"

// Each SetUp calls this first so that a QGuiApplication exists before any window is built.
QGuiApplication& application();

namespace {

using relikto::ScriptedFolderChooser;
using relikto::StartChoiceModel;
using relikto::WindowDriver;
using fundora::volumes::MountedMacVolume;

// Fixture for the start choice: a temporary settings folder for what the window remembers, and a
// Mac-volume fixture holding one app and one cache folder.
class StartChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        // Settings go to the temporary folder, so remembered choices stay within this test;
        // TearDown sets the folder back.
        fundora::platform::UserDefaults::setConfigFolder(settingsDir.path());
        disk.app({"/Applications/Editor.app", "com.example.Editor"});
        disk.libraryFolder("Caches/com.example.Gone");
    }
    void TearDown() override {
        // The window is destroyed while the temporary settings folder is still the configured one.
        choice.reset();
        fundora::platform::UserDefaults::setConfigFolder("");
    }
    // The choice with the disk fixture as the one mounted Mac volume, read-only or not.
    void open(bool readOnly = false) {
        // Mountinfo text with the fixture's root as an hfsplus mount, ro or rw, plus an ext4 and a
        // proc mount that must not be offered as volumes.
        const std::string info = "36 25 0:44 / " + disk.root() + " " + (readOnly ? "ro" : "rw") +
                                 ",relatime shared:1 - hfsplus /dev/sdb2 rw\n"
                                 "37 25 0:45 / " + settingsDir.path() + " rw - ext4 /dev/sda1 rw\n"
                                 "38 25 0:46 / /proc rw - proc proc rw\n";
        // The window is built from the parsed text, not from the machine's real mounts.
        choice = std::make_unique<relikto::StartChoiceWindow>(fundora::volumes::macVolumesIn(info));
        ASSERT_TRUE(choice->load());
        driver = std::make_unique<WindowDriver>(choice->window());
    }
    // A choice has been made once the model holds a context.
    bool chosen() const { return choice->model().context().has_value(); }

    testsupport::TempDir settingsDir;
    testsupport::MacVolume disk{"ann"};
    std::unique_ptr<relikto::StartChoiceWindow> choice;
    std::unique_ptr<WindowDriver> driver;
};

}  // namespace

TEST_F(StartChoiceTest, OffersThisComputerAndTheMountedMacDisksAndRemembers) {
    open();
    ASSERT_NE(driver->find(QStringLiteral("choiceThisComputer")), nullptr);
    ASSERT_NE(driver->find(QStringLiteral("choiceFolder")), nullptr);
    QQuickItem* disk0 = driver->find(QStringLiteral("choiceVolume0"));
    ASSERT_NE(disk0, nullptr);
    EXPECT_EQ(driver->find(QStringLiteral("choiceVolume1")), nullptr) << "only the mount holding a Mac volume";
    // The tile's title is the last component of the mount point.
    EXPECT_EQ(disk0->property("title").toString().toStdString(), std::filesystem::path(disk.root()).filename().string());
    EXPECT_EQ(disk0->property("warning").toBool(), false);

    driver->click(driver->find(QStringLiteral("choiceThisComputer")));
    ASSERT_TRUE(WindowDriver::waitFor([&] { return chosen(); }, 5000));
    EXPECT_EQ(choice->model().context()->source, fundora::platform::Source::thisComputer);
    // Choosing this computer gives a context rooted at /.
    EXPECT_EQ(choice->model().context()->volumeRoot, "/");

    // The next start: this computer is remembered; the disk is chosen this time.
    choice.reset();
    // The same settings folder is reused, so the earlier choice shows as lastUsed and takes the
    // focus; the disk is mounted ro this time.
    open(true);
    EXPECT_TRUE(driver->find(QStringLiteral("choiceThisComputer"))->property("lastUsed").toBool());
    EXPECT_TRUE(driver->find(QStringLiteral("choiceThisComputer"))->property("focus").toBool());
    disk0 = driver->find(QStringLiteral("choiceVolume0"));
    EXPECT_TRUE(disk0->property("warning").toBool()) << "a read-only disk is said before it is chosen";
    driver->click(disk0);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return chosen(); }, 5000));
    EXPECT_EQ(choice->model().context()->source, fundora::platform::Source::macVolume);
    EXPECT_EQ(choice->model().context()->volumeRoot, disk.root());

    // A third start checks that the disk, chosen last, has replaced this computer as lastUsed.
    choice.reset();
    open();
    EXPECT_TRUE(driver->find(QStringLiteral("choiceVolume0"))->property("lastUsed").toBool());
    EXPECT_FALSE(driver->find(QStringLiteral("choiceThisComputer"))->property("lastUsed").toBool());
}

// Many mounted disks push the last choices below the window's default height: each one
// Tab reaches is scrolled into view, so a keyboard user sees what has the focus.
TEST_F(StartChoiceTest, TheChoiceTabReachesIsScrolledIntoView) {
    std::vector<std::unique_ptr<testsupport::MacVolume>> disks;
    std::string info;
    // Eight volume fixtures, each with its own mount id, device and mount point, make the list of
    // choices taller than the window.
    for (int i = 0; i < 8; ++i) {
        disks.push_back(std::make_unique<testsupport::MacVolume>("u" + std::to_string(i)));
        info += std::to_string(40 + i) + " 25 0:" + std::to_string(50 + i) + " / " + disks.back()->root() +
                " rw,relatime shared:1 - hfsplus /dev/sdc" + std::to_string(i) + " rw\n";
    }
    choice = std::make_unique<relikto::StartChoiceWindow>(fundora::volumes::macVolumesIn(info));
    ASSERT_TRUE(choice->load());
    driver = std::make_unique<WindowDriver>(choice->window());
    QQuickWindow* window = choice->window();
    QQuickItem* folder = driver->find(QStringLiteral("choiceFolder"));
    ASSERT_NE(folder, nullptr);
    // On screen means the whole box lies between the window's top and bottom in scene coordinates.
    const auto onScreen = [&](QQuickItem* item) {
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return box.top() >= 0 && box.bottom() <= window->height();
    };
    ASSERT_FALSE(onScreen(folder)) << "the fixture must push the last choice below the fold";
    // Activated so that the Tab key clicks move focus within this window.
    window->requestActivate();
    // Tab is pressed until the folder choice has focus; the count of 20 bounds the loop if focus
    // never gets there.
    for (int i = 0; i < 20 && !folder->hasActiveFocus(); ++i) QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(folder->hasActiveFocus());
    EXPECT_TRUE(WindowDriver::waitFor([&] { return onScreen(folder); }));
    // And back up: the first choice returns into view when Tab wraps around to it.
    QQuickItem* first = driver->find(QStringLiteral("choiceThisComputer"));
    // Tabbing on from the last choice wraps around to the first one.
    for (int i = 0; i < 20 && !first->hasActiveFocus(); ++i) QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(first->hasActiveFocus());
    EXPECT_TRUE(WindowDriver::waitFor([&] { return onScreen(first); }));
}

TEST_F(StartChoiceTest, AChosenFolderMustHoldAMacVolume) {
    open();
    testsupport::TempDir plain;
    // The scripted chooser answers the folder dialog with a plain temporary folder that holds no
    // Mac volume.
    auto chooser = std::make_shared<ScriptedFolderChooser>(
        [&](const std::optional<fundora::Url>&) { return std::optional<fundora::Url>(fundora::Url(plain.path())); });
    fundora::platform::installFolderChooser(chooser);
    driver->click(driver->find(QStringLiteral("choiceFolder")));
    // The error item appears and no context is set.
    ASSERT_TRUE(WindowDriver::waitFor([&] { return driver->find(QStringLiteral("folderError")) != nullptr; }, 5000));
    EXPECT_FALSE(chosen());

    // The same chooser now answers with the fixture's root, which is accepted.
    chooser->setAnswer([&](const std::optional<fundora::Url>&) { return std::optional<fundora::Url>(fundora::Url(disk.root())); });
    driver->click(driver->find(QStringLiteral("choiceFolder")));
    ASSERT_TRUE(WindowDriver::waitFor([&] { return chosen(); }, 5000));
    EXPECT_EQ(choice->model().context()->volumeRoot, disk.root());
    // Uninstalled because both answers capture this test's locals by reference.
    fundora::platform::installFolderChooser(nullptr);
}

// Parses mountinfo lines directly, without a window.
TEST(MountedMacVolumes, MountinfoFieldsAndReplacedMounts) {
    testsupport::TempDir outer;
    testsupport::MacVolume named(outer.path() + "/Macintosh HD", "bo");
    named.app({"/Applications/A.app", "com.example.A"});
    named.libraryFolder("Caches");
    // Mountinfo writes a space in a mount point as \040; the parser must turn it back into a
    // space.
    const std::string escaped = outer.path() + "/Macintosh\\040HD";
    // ro among the mount options makes the volume read-only.
    auto found = fundora::volumes::macVolumesIn("40 1 0:50 / " + escaped + " ro,nosuid - fuse.apfs-fuse apfs rw\n");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].mountPoint, outer.path() + "/Macintosh HD");
    EXPECT_EQ(found[0].name(), "Macintosh HD");
    EXPECT_TRUE(found[0].readOnly);
    EXPECT_EQ(found[0].fileSystem, "fuse.apfs-fuse");
    // A later mount on the same folder hides the volume; options of the file system count too.
    EXPECT_TRUE(fundora::volumes::macVolumesIn("40 1 0:50 / " + escaped + " rw - hfsplus /dev/x rw\n"
                                               "41 1 0:51 / " + escaped + " rw - proc proc rw\n")
                    .empty());
    // ro among the file system's own options, after the source, also makes it read-only.
    EXPECT_TRUE(fundora::volumes::macVolumesIn("40 1 0:50 / " + escaped + " rw - hfsplus /dev/x ro\n")[0].readOnly);
    // Without Users/<name>/Library it is no Mac volume.
    std::filesystem::rename(outer.path() + "/Macintosh HD/Users/bo/Library", outer.path() + "/Library");
    // With the user's Library moved out, the same line no longer finds a volume.
    EXPECT_TRUE(fundora::volumes::macVolumesIn("40 1 0:50 / " + escaped + " rw - hfsplus /dev/x rw\n").empty());
}

namespace {

// The window opened on this computer for a fixture home.
class ThisComputerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        fundora::platform::UserDefaults::setConfigFolder(settingsDir.path());
        // One app is installed in the system folder; its data, like the other two apps', gets a
        // fixed old modification time, and only the uninstalled ones should show as leftovers.
        home.app(home.systemDir(), "org.example.Installed");
        for (const char* id : {"org.example.Installed", "org.example.Removed", "com.example.Game"})
            testsupport::MacVolume::setModified(home.data(id, 20000), 1'600'000'000);
    }
    void TearDown() override {
        app.reset();
        fundora::platform::UserDefaults::setConfigFolder("");
    }
    void open() {
        auto context = home.context();
        context.bundleIdentifier = relikto::ReliktoApp::kBundleIdentifier;
        // Held as a member so the context stays in force until the fixture is destroyed.
        guard = std::make_unique<testsupport::ContextGuard>(context);
        app = std::make_unique<relikto::ReliktoApp>();
        app->appearance().force(false);
        ASSERT_TRUE(app->load());
        driver = std::make_unique<WindowDriver>(app->window());
    }
    bool resultsShown() const {
        // Shown means searching has ended, the results view exists and at least two row names are
        // present.
        return WindowDriver::waitFor([&] {
            return !app->leftovers().isSearching() && driver->find(QStringLiteral("resultsView")) != nullptr &&
                   driver->findAll(QStringLiteral("rowName")).size() >= 2;
        });
    }
    // Labels are matched by exact text, and hidden ones are skipped.
    QQuickItem* rowNamed(const QString& name) const {
        for (QQuickItem* label : driver->findAll(QStringLiteral("rowName")))
            if (label->isVisible() && label->property("text").toString() == name) return label;
        return nullptr;
    }

    // Shows a place by its sidebar entry and waits until its model has delivered a search
    // started by `action` (the showing itself when none) and its list is on screen.
    bool searched(relikto::FindingsModel& model, const char* place, const std::function<void()>& action) {
        // The counter is connected before action runs, so a search that finishes during the action
        // is not missed; it is disconnected before return because the lambda refers to a local.
        int finished = 0;
        auto c = QObject::connect(&model, &relikto::FindingsModel::searchFinished, [&] { ++finished; });
        action();
        const bool done = WindowDriver::waitFor([&] {
            return finished > 0 && !model.isSearching() && !model.isCleaning() && driver->find(QString::fromLatin1(place));
        });
        QObject::disconnect(c);
        return done;
    }
    void press(QQuickItem* item) const {
        ASSERT_NE(item, nullptr);
        // The pointer is moved to the item's centre first, so the item sees it arrive before the
        // driver clicks.
        QTest::mouseMove(app->window(), item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        driver->click(item);
    }
    void choose(const char* place) {
        QQuickItem* item = nullptr;
        // Waits up to 5 s for the sidebar entry place_<place> to exist and show; the assignment
        // inside the condition keeps the found item.
        ASSERT_TRUE(WindowDriver::waitFor([&] {
            return (item = driver->find(QStringLiteral("place_") + QString::fromLatin1(place))) && item->isVisible();
        }, 5000)) << place;
        press(item);
    }
    // The visible row (category or finding) of the place that shows this name.
    QQuickItem* placeRow(const char* place, const QString& name) const {
        QQuickItem* in = driver->find(QString::fromLatin1(place));
        if (!in) return nullptr;
        // Category rows are searched before finding rows, and only inside the place; hidden or
        // parentless rows are skipped.
        for (const char* kind : {"categoryRow", "findingRow"})
            for (QQuickItem* r : driver->findAll(QString::fromLatin1(kind), in)) {
                if (!r->isVisible() || !r->parentItem()) continue;
                QQuickItem* label = driver->find(QStringLiteral("rowName"), r);
                if (label && label->property("text").toString() == name) return r;
            }
        return nullptr;
    }
    // Clicks the row where it stands once the place's layout has settled: a row still
    // moving (the list laid out, scrolled to its current row) would take the click
    // somewhere else.
    void tick(const char* place, const QString& name) {
        QQuickItem* content = nullptr;
        QPointF last(-1, -1);
        QElapsedTimer still;
        // The row is looked up again on each poll, and its content must keep the same scene
        // position for 250 ms; any move restarts the timer.
        ASSERT_TRUE(WindowDriver::waitFor([&] {
            QQuickItem* r = placeRow(place, name);
            content = r ? driver->find(QStringLiteral("rowContent"), r) : nullptr;
            if (!content || !content->isVisible()) return false;
            const QPointF at = content->mapToScene(QPointF(0, 0));
            if (!still.isValid() || at != last) {
                last = at;
                still.start();
            }
            return still.elapsed() >= 250;
        }, 5000)) << name.toStdString();
        press(content);
    }
    void deleteTicked(relikto::FindingsModel& model, const char* place) {
        // The delete button is searched inside the place's item, not anywhere in the window.
        QQuickItem* remove = driver->find(QStringLiteral("deleteFiles"), driver->find(QString::fromLatin1(place)));
        ASSERT_NE(remove, nullptr);
        ASSERT_TRUE(WindowDriver::waitFor([&] { return remove->isEnabled(); }, 5000));
        // Pressing delete must end with a finished search, which searched waits for; afterwards no
        // failures may be listed.
        ASSERT_TRUE(searched(model, place, [&] { press(remove); }));
        EXPECT_EQ(model.failures()->count(), 0);
    }

    testsupport::TempDir settingsDir;
    testsupport::LinuxHome home;
    std::unique_ptr<testsupport::ContextGuard> guard;
    std::unique_ptr<relikto::ReliktoApp> app;
    std::unique_ptr<WindowDriver> driver;
};

}  // namespace

TEST_F(ThisComputerWindowTest, NoGrantsAskedAndTheTickedLeftoversGo) {
    open();
    EXPECT_TRUE(app->mainModel().isAuthenticated()) << "a Linux home asks for no folder grants";
    ASSERT_TRUE(resultsShown());
    EXPECT_EQ(driver->find(QStringLiteral("permissionsView")), nullptr);
    // The installed app's data is no leftover.
    EXPECT_EQ(rowNamed(QStringLiteral("org.example.Installed")), nullptr);
    ASSERT_NE(rowNamed(QStringLiteral("com.example.Game")), nullptr);
    EXPECT_EQ(driver->find(QStringLiteral("readOnlyNotice")), nullptr);

    driver->click(rowNamed(QStringLiteral("com.example.Game")));
    QQuickItem* remove = driver->find(QStringLiteral("deleteFiles"));
    ASSERT_TRUE(WindowDriver::waitFor([&] { return remove->isEnabled(); }, 5000));
    bool cleaned = false;
    // Here the leftovers model's own cleaningFinished signal marks the end, rather than a new
    // search.
    QObject::connect(&app->leftovers(), &relikto::LeftoversModel::cleaningFinished, [&] { cleaned = true; });
    driver->click(remove);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return cleaned; }));
    // Only the ticked leftover is deleted; the other uninstalled app's data stays.
    EXPECT_FALSE(std::filesystem::exists(home.appData("com.example.Game")));
    EXPECT_TRUE(std::filesystem::exists(home.appData("org.example.Removed")));
    EXPECT_TRUE(std::filesystem::exists(home.appData("org.example.Installed")));
}

// Each row shows what left it behind; the kind picker shows one kind, and Select All
// ticks only what is shown.
TEST_F(ThisComputerWindowTest, RowsShowTheirKindAndTheKindPickerFilters) {
    // One snap is mounted, so its data is not offered; the snap that is gone shows as a leftover
    // of kind Snap.
    home.snapMounted("vlc");
    for (const char* snap : {"vlc", "gone"}) testsupport::MacVolume::setModified(home.snapData(snap), 1'600'000'000);
    open();
    ASSERT_TRUE(resultsShown());
    auto& model = app->leftovers();
    EXPECT_EQ(model.kinds(), (QStringList{QStringLiteral("Flatpak"), QStringLiteral("Snap")}));
    EXPECT_EQ(rowNamed(QStringLiteral("vlc")), nullptr);
    QQuickItem* gone = rowNamed(QStringLiteral("gone"));
    ASSERT_NE(gone, nullptr);
    QQuickItem* kind = driver->find(QStringLiteral("rowKind"), gone->parentItem());
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->property("text").toString(), QStringLiteral("Snap"));
    QQuickItem* picker = driver->find(QStringLiteral("kindPicker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());

    // Filtering by Snap leaves one row and moves the picker to match.
    model.filterKind(QStringLiteral("Snap"));
    ASSERT_EQ(model.results()->count(), 1);
    EXPECT_EQ(model.results()->at(0)->kind(), QStringLiteral("Snap"));
    EXPECT_EQ(picker->property("currentText").toString(), QStringLiteral("Snap"));
    // Select All with the filter on ticks only the Snap items, checked across the finder's whole
    // result.
    model.setAllSelected(true);
    for (const auto& item : model.remnantsFinder()->result()->items)
        EXPECT_EQ(item->selected, item->kind == "Snap") << item->name();
    model.filterKind(QString());
    // Clearing the filter brings back all three rows.
    EXPECT_EQ(model.results()->count(), 3);
}

// Runs in a fresh copy of this program inside a private mount namespace where the
// home is bound read-only (see the test below); skipped otherwise.
TEST_F(ThisComputerWindowTest, InReadOnlyHome) {
    // Runs only in the child started by ReadOnlyHomeDisablesDelete, which sets the variable to the
    // home it bound read-only.
    if (!std::getenv("RELIKTO_READ_ONLY_CHILD")) GTEST_SKIP() << "run by ReadOnlyHomeDisablesDelete";
    // The fixture here is this process's own; the parent's home is named by the variable.
    auto context = home.context();
    // processHome is the parent's home, the one mounted read-only; this process's own fixture home
    // is writable.
    context.processHome = std::getenv("RELIKTO_READ_ONLY_CHILD");
    context.bundleIdentifier = relikto::ReliktoApp::kBundleIdentifier;
    guard = std::make_unique<testsupport::ContextGuard>(context);
    app = std::make_unique<relikto::ReliktoApp>();
    ASSERT_TRUE(app->load());
    driver = std::make_unique<WindowDriver>(app->window());
    ASSERT_TRUE(resultsShown());
    QQuickItem* notice = driver->find(QStringLiteral("readOnlyNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(notice->property("text").toString().indexOf(QStringLiteral("mounted read-only")), -1);
    driver->click(rowNamed(QStringLiteral("com.example.Game")));
    ASSERT_TRUE(WindowDriver::waitFor([&] { return app->leftovers().hasSelection(); }, 5000));
    // Even with a selection, delete stays disabled.
    EXPECT_FALSE(driver->find(QStringLiteral("deleteFiles"))->isEnabled());
}

TEST_F(ThisComputerWindowTest, ReadOnlyHomeDisablesDelete) {
    // In the child, the fixture home is bound over itself and then remounted read-only.
    const std::string bound = home.home();
    auto status = testsupport::runInChild([&] {
        // 77 tells the parent that private or bind mounts are not allowed here, and the parent
        // then skips.
        if (!testsupport::enterPrivateMounts()) return 77;
        if (::mount(bound.c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, bound.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return 77;
        ::setenv("RELIKTO_READ_ONLY_CHILD", bound.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Re-executes this test binary with a filter naming only InReadOnlyHome, which then reads
        // the variables set above.
        char self[] = "/proc/self/exe";
        char filter[] = "--gtest_filter=ThisComputerWindowTest.InReadOnlyHome";
        char* argv[] = {self, filter, nullptr};
        ::execv(self, argv);
        // Reached only if execv fails.
        return 78;
    });
    ASSERT_TRUE(status.has_value());
    if (*status == 77) GTEST_SKIP() << "this machine does not allow a private read-only bind mount";
    // Exit status 0 means the child's test passed.
    EXPECT_EQ(*status, 0);
    // The parent's home still holds the game's data, as nothing in the child removed it.
    EXPECT_TRUE(std::filesystem::exists(home.appData("com.example.Game")));
}

namespace {

std::string contents(const std::string& path) {
    // An unopenable file gives an empty string.
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The cleanup and privacy places on this computer, clicked as a person would: the ticked
// thumbnails go and their look-alike stays; the recent-files list is emptied in place.
TEST_F(ThisComputerWindowTest, CleanupAndPrivacyPlacesCleanThisHome) {
    // A thumbnail and a plain file in the same thumbnail folder, a trashed file, and a
    // recently-used list holding one bookmark.
    const auto thumb = home.thumbnail("large", 9, 90);
    const auto lookalike = home.at(".cache/thumbnails/large/readme.txt");
    testsupport::writeFile(lookalike, "left alone");
    const auto trashed = home.trashed("old.txt", 30, "2026-12-01T10:00:00");
    const auto list = home.at(".local/share/recently-used.xbel");
    testsupport::writeFile(list, "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\">\n"
                                 "<bookmark href=\"file:///home/a/secret.pdf\"></bookmark>\n</xbel>\n");
    open();

    relikto::CleanupModel& cleanup = app->cleanupModel();
    ASSERT_TRUE(searched(cleanup, "cleanupPlace", [&] { choose("cleanup"); }));
    tick("cleanupPlace", QStringLiteral("Thumbnails"));
    ASSERT_TRUE(WindowDriver::waitFor([&] { return cleanup.hasSelection(); }, 5000));
    deleteTicked(cleanup, "cleanupPlace");
    EXPECT_FALSE(std::filesystem::exists(thumb));
    EXPECT_TRUE(std::filesystem::exists(lookalike));
    // The trash category is not ticked, so the trashed file stays.
    EXPECT_TRUE(std::filesystem::exists(trashed)) << "not ticked";

    relikto::PrivacyModel& privacy = app->privacyModel();
    ASSERT_TRUE(searched(privacy, "privacyPlace", [&] { choose("privacy"); }));
    tick("privacyPlace", QStringLiteral("Recently Used Files"));
    ASSERT_TRUE(WindowDriver::waitFor([&] { return privacy.hasSelection(); }, 5000));
    deleteTicked(privacy, "privacyPlace");
    // The list must remain a regular file, but with no bookmarks left in it.
    ASSERT_TRUE(std::filesystem::is_regular_file(list)) << "emptied, not deleted";
    EXPECT_TRUE(testsupport::isEmptyXbel(contents(list))) << contents(list);
}
