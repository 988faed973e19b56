// The window on the real QML and the real models, offscreen, with a scripted folder
// chooser in place of the folder dialog: what a person clicks, and what is on disk after.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAccessible>
#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlProperty>
#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest/QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>

#include "app/Appearance.h"
#include "app/ReliktoApp.h"
#include "app/models/FolderChooserBridge.h"
#include "app/models/MainModel.h"
#include "app/models/leftovers/LeftoversModel.h"
#include "app/models/SettingsModel.h"
#include "app/tools/WindowDriver.h"
#include "fundora/IO.h"
#include "fundora/keep/KeepList.h"
#include "fundora/platform/FullDiskAccessBackend.h"
#include "fundora/text/Strings.h"
#include "fundora/review/ReviewManager.h"
#include "fundora/settings/UserDefaults.h"
#include "purgora/engine/DiskCleaner.h"
#include "support/EngineDriver.h"
#include "support/FileFlags.h"
#include "support/MacVolume.h"
#include "support/ModelFixture.h"

// Registers the statically linked QML plugin, so the engine can resolve the app's QML module
// without loading a plugin from disk.
Q_IMPORT_QML_PLUGIN(ReliktoPlugin)

namespace {

using relikto::ScriptedFolderChooser;
using relikto::WindowDriver;
namespace stdfs = std::filesystem;

}  // namespace

// The one application object of the window tests, offscreen and drawn in software.
QGuiApplication& application() {
    // Qt requires argc and argv to stay valid for the whole life of the application object, which
    // is why they are static.
    static int argc = 3;
    // "-platform offscreen" selects Qt's offscreen platform plugin, so the window is never shown
    // on a screen.
    static char name[] = "window_tests", platform[] = "-platform", offscreen[] = "offscreen";
    static char* argv[] = {name, platform, offscreen, nullptr};
    // The static lambda runs once, on the first call. Later calls return the same object, which is
    // never deleted and lives until the process ends.
    static QGuiApplication* app = [] {
        // Software rendering has to be chosen before any Quick window exists. Setting it here,
        // ahead of the application object, covers every window the tests open.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

namespace {

// One leftover folder, written below the home's Library, and the number of bytes put into it.
struct Remnant {
    const char* folder;  // below the home's Library
    std::uint64_t bytes;
};
// The sizes fix the default order: 900000 > 300000 > 50000. The container remnant is listed by its
// folder name below Containers, not by its deeper Data/Documents path.
const Remnant kRemnants[] = {
    {"Containers/com.example.OldEditor/Data/Documents", 300000},
    {"Caches/com.hnc.Discord", 900000},
    {"Caches/org.videolan.vlc", 50000},
};

// Each test builds a volume, opens the app on a process context made from it, and drives the
// window. gtest makes a fresh fixture per test, so the settings folder, volume, app and driver are
// never shared between tests.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application object must exist before any QML engine or window is made.
        application();
        // Stored defaults, such as the sort order and the keep list, go to this test's own
        // temporary folder rather than a shared location.
        fundora::platform::UserDefaults::setConfigFolder(settingsDir.path());
    }
    void TearDown() override {
        // The app is destroyed while the settings location still points at the temporary folder.
        // The location is cleared only after that.
        app.reset();
        fundora::platform::UserDefaults::setConfigFolder("");
    }

    // A volume with one installed application, its live data, and the remnants above.
    void writeVolume(bool withRemnants = true) {
        // The one installed application. Its container and cache below are live data that a search
        // must not list, and several tests check that the container survives a clean.
        testsupport::AppSpec editor{"/Applications/Editor.app", "com.example.Editor", "2.0"};
        volume.app(editor);
        volume.libraryFolder("Containers/com.example.Editor/Data/Library", 4096);
        volume.libraryFolder("Caches/com.example.Editor", 4096);
        // Without remnants, only the live data is written. Tests of the empty results use this.
        if (withRemnants)
            for (const auto& r : kRemnants) volume.libraryFolder(r.folder, r.bytes);
    }

    // Opens the window for macOS `major`, with the scripted chooser answering.
    void open(int major, std::shared_ptr<ScriptedFolderChooser> answering = nullptr,
              const std::function<void(fundora::platform::ProcessContext&)>& adjust = {}) {
        // The context starts from the volume's paths. The macOS version is set next, so the
        // optional `adjust` can still change any field.
        auto context = volume.context();
        context.macVersion = {major, 0, 0};
        if (adjust) adjust(context);
        // Set after `adjust`, so a test can never change the bundle identifier.
        context.bundleIdentifier = relikto::ReliktoApp::kBundleIdentifier;
        // The guard installs the context before the app is made, so the app reads this volume and
        // version when it starts.
        guard = std::make_unique<testsupport::ContextGuard>(context);
        app = std::make_unique<relikto::ReliktoApp>();
        // With no chooser given, the default answers with the very folder asked for, so each
        // card's grant succeeds.
        chooser = answering ? answering : std::make_shared<ScriptedFolderChooser>(ScriptedFolderChooser::sameFolder());
        // Installed before load, so the first press of a grant button already reaches it.
        fundora::platform::installFolderChooser(chooser);
        // Starts every test in the light scheme, which the colour checks compare against.
        app->appearance().force(false);
        // A failing ASSERT inside a void helper returns only from the helper. gtest still records
        // the failure for the test.
        ASSERT_TRUE(app->load());
        driver = std::make_unique<WindowDriver>(app->window());
    }

    // Grants the three folders by pressing each card's button.
    void grantAll() {
        // The cards are granted in this order. Each press waits up to 5000 ms for that card's
        // grant button to disappear, which is how a granted card looks.
        for (const char* card : {"libraryCard", "userCard", "applicationsCard"}) {
            // A missing button fails here, naming the card, before anything is clicked.
            QQuickItem* button = buttonOf(card);
            ASSERT_NE(button, nullptr) << card;
            driver->click(button);
            // A chooser that answers with the wrong folder leaves the button in place, so this
            // wait fails for that card.
            ASSERT_TRUE(WindowDriver::waitFor([&] { return buttonOf(card) == nullptr; }, 5000)) << card;
        }
    }
    QQuickItem* buttonOf(const char* card) const {
        // Null when the card is not in the window. A granted card has no grantButton, so the
        // result is also null then.
        QQuickItem* c = driver->find(QString::fromLatin1(card));
        return c ? driver->find(QStringLiteral("grantButton"), c) : nullptr;
    }
    // Does `action`, then waits for the search that follows to finish and show its results.
    bool afterResults(const std::function<void()>& action) {
        // Searches can follow a grant, a deletion, a refresh, a keep change or an undo; this waits
        // on any of them.
        relikto::LeftoversModel& model = app->leftovers();
        bool finished = false;
        // Connected before `action` runs, so a search that finishes inside the action itself is
        // not missed.
        auto connection = QObject::connect(&model, &relikto::LeftoversModel::searchFinished, [&] { finished = true; });
        action();
        // Done only when the search has finished, neither searching nor cleaning is under way, and
        // the results view exists. This matters because a clean is followed by a new search.
        const bool shown = WindowDriver::waitFor([&] {
            return finished && !model.isSearching() && !model.isCleaning() &&
                   driver->find(QStringLiteral("resultsView")) != nullptr;
        });
        // The lambda writes the local `finished`. Leaving it connected would write to a dead stack
        // variable on a later search.
        QObject::disconnect(connection);
        return shown;
    }
    bool grantAllAndSearch() {
        return afterResults([&] { grantAll(); });
    }
    // Names of the visible rows, top to bottom.
    QStringList rowNames() const {
        // Row delegates can be pooled and reused. Only visible rows that still have a parent count
        // as shown.
        QList<QQuickItem*> rows;
        for (QQuickItem* row : driver->findAll(QStringLiteral("resultRow")))
            if (row->isVisible() && row->parentItem()) rows.append(row);
        // findAll's order is not the layout order, so rows are sorted by their y position, top
        // first.
        std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        QStringList names;
        // Every counted row is expected to have a rowName label; its text is the row's name.
        for (QQuickItem* row : rows) names << driver->find(QStringLiteral("rowName"), row)->property("text").toString();
        return names;
    }
    // Whether the list shows exactly these rows, in this order, once laid out.
    ::testing::AssertionResult showsRows(const QStringList& names) const {
        // Layout and sorting land in later events, so the row names are polled for up to 5000 ms
        // before the result is judged.
        if (WindowDriver::waitFor([&] { return rowNames() == names; }, 5000)) return ::testing::AssertionSuccess();
        // On failure, the message lists the rows actually shown, joined by commas.
        return ::testing::AssertionFailure() << "rows: " << rowNames().join(QLatin1Char(',')).toStdString();
    }
    QQuickItem* rowNamed(const QString& name) const {
        // Returns the first visible label with this text, not the row itself. Clicking the label
        // selects its row.
        for (QQuickItem* label : driver->findAll(QStringLiteral("rowName")))
            if (label->isVisible() && label->property("text").toString() == name) return label;
        return nullptr;
    }
    // Whether the wrong-folder alert of this card is open.
    bool alertOpen(const char* card) const {
        // The card must exist. A wrong-folder alert counts as open if either its opened or its
        // visible property is true.
        for (QObject* alert : driver->find(QString::fromLatin1(card))->findChildren<QObject*>(QStringLiteral("wrongFolderAlert")))
            if (alert->property("opened").toBool() || alert->property("visible").toBool()) return true;
        return false;
    }
    void typeFilter(const QString& text) {
        // A missing search field ends only this helper, so later key clicks still go to the
        // window.
        QQuickItem* field = driver->find(QStringLiteral("searchField"));
        ASSERT_NE(field, nullptr);
        driver->click(field);
        // Ctrl+A then Backspace empties the field. With empty `text`, that is all this does.
        QTest::keyClick(app->window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(app->window(), Qt::Key_Backspace);
        // Each character goes through toLatin1 as one key click, so only Latin-1 text is typed as
        // written.
        for (QChar c : text) QTest::keyClick(app->window(), c.toLatin1());
    }

    // Keyboard: a key (with modifiers) sent to the window, as a person types it.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyClick(app->window(), key, modifiers);
    }
    QString focused() const {
        QQuickItem* item = app->window()->activeFocusItem();
        // An empty string when nothing has the active focus or the focused item has no objectName.
        return item ? item->objectName() : QString();
    }
    // Tabs forward until the item with this objectName has the focus (at most 30 steps).
    bool tabTo(const QString& objectName) const {
        // Gives up after 30 Tab presses, so a focus chain that never reaches the item returns
        // false instead of looping forever.
        for (int i = 0; i < 30 && focused() != objectName; ++i) press(Qt::Key_Tab);
        return focused() == objectName;
    }
    QQuickItem* list() const { return driver->find(QStringLiteral("resultList")); }
    // The list's currentIndex: 0 is the top row, following the list's order.
    int currentRow() const { return list()->property("currentIndex").toInt(); }
    // Names of the ticked rows, in list order.
    QStringList ticked() const {
        QStringList names;
        // Read from the model, not the screen, so rows hidden by the filter are counted too, in
        // the model's order.
        const auto* rows = app->leftovers().results();
        for (int i = 0; i < rows->count(); ++i)
            if (rows->at(i)->isSelected()) names << rows->at(i)->name();
        return names;
    }
    // Whether a popup (menu, dialog) with this objectName is open; rows' popups included.
    bool popupOpen(const char* name) const {
        QList<QObject*> popups;
        // A popup can be a top-level object or can live inside a row delegate or a results view.
        // All three places are searched.
        if (QObject* popup = driver->object(QString::fromLatin1(name))) popups << popup;
        for (QQuickItem* row : driver->findAll(QStringLiteral("resultRow")))
            popups << row->findChildren<QObject*>(QString::fromLatin1(name));
        for (QQuickItem* view : driver->findAll(QStringLiteral("resultsView")))
            popups << view->findChildren<QObject*>(QString::fromLatin1(name));
        // The popup counts as open if any object found under this name reports opened.
        return std::any_of(popups.begin(), popups.end(), [](QObject* p) { return p->property("opened").toBool(); });
    }

    // Also holds the screenshots that driver->save writes.
    testsupport::TempDir settingsDir;
    // A volume for the user "ann". Its home appears on the Mac as /Users/ann, which the failure
    // and undo texts below expect.
    testsupport::MacVolume volume{"ann"};
    // Installs the process context built in open(). It is kept until the fixture is destroyed.
    std::unique_ptr<testsupport::ContextGuard> guard;
    // The chooser installed in open(). Tests keep it to change its answer or read its last prompt.
    std::shared_ptr<ScriptedFolderChooser> chooser;
    std::unique_ptr<relikto::ReliktoApp> app;
    std::unique_ptr<WindowDriver> driver;
};

TEST_F(WindowTest, FromTheFirstGrantToTheLastDeletion) {
    // The full volume: the installed application with its live data, plus the three remnants.
    writeVolume();
    // The chooser first answers with the parent of the folder asked for, which counts as a wrong
    // choice.
    open(13, std::make_shared<ScriptedFolderChooser>(ScriptedFolderChooser::parentFolder()));
    relikto::LeftoversModel& model = app->leftovers();

    // Three cards, none granted; a wrong choice alerts on that card only.
    for (const char* card : {"libraryCard", "userCard", "applicationsCard"}) EXPECT_NE(buttonOf(card), nullptr) << card;
    // On macOS 13 there is no Full Disk Access card. It appears from 14, as tested below.
    EXPECT_EQ(driver->find(QStringLiteral("fullDiskAccessCard")), nullptr);
    driver->click(buttonOf("userCard"));
    // Only the pressed card's alert opens. The other two cards stay quiet.
    ASSERT_TRUE(WindowDriver::waitFor([&] { return alertOpen("userCard"); }, 5000));
    EXPECT_FALSE(alertOpen("libraryCard"));
    EXPECT_FALSE(alertOpen("applicationsCard"));
    // The chooser was asked with the app's localized PROMPT text.
    EXPECT_EQ(chooser->lastPrompt, fundora::platform::L(fundora::platform::StringTable::app, "PROMPT"));
    EXPECT_NE(buttonOf("userCard"), nullptr) << "a wrong choice grants nothing";
    // The alert has to be dismissed before the next card is pressed.
    QQuickItem* dismiss = driver->find(QStringLiteral("alertDismiss"));
    ASSERT_NE(dismiss, nullptr);
    driver->click(dismiss);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return !alertOpen("userCard"); }, 5000));

    // The right folders: after the third, the searching screen, then the results.
    chooser->setAnswer(ScriptedFolderChooser::sameFolder());
    bool searchingShown = false;
    // Records whether the searching view existed at the moment searching began, not merely whether
    // it appeared at some point.
    QObject::connect(&model, &relikto::LeftoversModel::isSearchingChanged, [&] {
        if (model.isSearching()) searchingShown = driver->find(QStringLiteral("searchingView")) != nullptr;
    });
    ASSERT_TRUE(grantAllAndSearch());
    EXPECT_TRUE(searchingShown);
    // Largest first: 900000, then the 300000-byte container, then 50000.
    ASSERT_TRUE(showsRows({QStringLiteral("com.hnc.Discord"), QStringLiteral("com.example.OldEditor"),
                           QStringLiteral("org.videolan.vlc")}));

    // Nothing selected: "DELETE_FILES" is disabled; a click on a name selects that row.
    QQuickItem* remove = driver->find(QStringLiteral("deleteFiles"));
    ASSERT_NE(remove, nullptr);
    // With nothing selected, the delete button is disabled.
    EXPECT_FALSE(remove->isEnabled());
    // A plain click on the container row's name selects that row.
    driver->click(rowNamed(QStringLiteral("com.example.OldEditor")));
    ASSERT_TRUE(WindowDriver::waitFor([&] { return remove->isEnabled(); }, 5000));

    bool cleaningShown = false;
    QObject::connect(&model, &relikto::LeftoversModel::isCleaningChanged, [&] {
        // As with searching, records whether the cleaning view was shown while cleaning ran.
        if (model.isCleaning()) cleaningShown = driver->find(QStringLiteral("cleaningView")) != nullptr;
    });
    // The clean is followed by a new search; afterResults waits for that search's results.
    ASSERT_TRUE(afterResults([&] { driver->click(remove); }));
    EXPECT_TRUE(cleaningShown);
    EXPECT_TRUE(showsRows({QStringLiteral("com.hnc.Discord"), QStringLiteral("org.videolan.vlc")}));

    // The whole container folder is removed, although the remnant was written three levels deeper,
    // at Data/Documents.
    EXPECT_FALSE(stdfs::exists(volume.hostHome("/Library/Containers/com.example.OldEditor")));
    EXPECT_TRUE(stdfs::exists(volume.hostHome("/Library/Caches/com.hnc.Discord")));
    EXPECT_TRUE(stdfs::exists(volume.hostHome("/Library/Caches/org.videolan.vlc")));
    // The installed application's live container is left untouched.
    EXPECT_TRUE(stdfs::exists(volume.hostHome("/Library/Containers/com.example.Editor")));
}

TEST_F(WindowTest, FilterAndSortFromTheToolbar) {
    writeVolume();
    // The default chooser grants every card at once.
    open(13);
    ASSERT_TRUE(grantAllAndSearch());
    EXPECT_TRUE(showsRows({QStringLiteral("com.hnc.Discord"), QStringLiteral("com.example.OldEditor"),
                           QStringLiteral("org.videolan.vlc")}))
        << "largest first by default";

    // A filter that hides every row: the filter's empty state, not "NO_RESULTS".
    typeFilter(QStringLiteral("zzz"));
    // A filter that matches no row shows the filter's own empty view.
    ASSERT_TRUE(WindowDriver::waitFor([&] { return driver->find(QStringLiteral("noFilterResults")) != nullptr; }, 5000));
    // The no-results view is for a search that found nothing. It must not appear for a
    // filtered-out list.
    EXPECT_EQ(driver->find(QStringLiteral("noResults")), nullptr);
    // Typed in capitals, yet the lower-case "org." row matches, so the test expects matching to
    // ignore case.
    typeFilter(QStringLiteral("ORG."));
    ASSERT_TRUE(showsRows({QStringLiteral("org.videolan.vlc")}));
    typeFilter(QString());
    // An empty field shows all three rows again.
    ASSERT_TRUE(WindowDriver::waitFor([&] { return rowNames().size() == 3; }, 5000));

    // "NAME" in the sort picker reorders at once and is stored.
    QQuickItem* picker = driver->find(QStringLiteral("sortPicker"));
    ASSERT_NE(picker, nullptr);
    // The picker is driven by keyboard: Down moves from Size to the next entry, Name.
    picker->forceActiveFocus();
    QTest::keyClick(app->window(), Qt::Key_Down);
    EXPECT_EQ(picker->property("currentText").toString(), QStringLiteral("Name"));
    // By name: "com.example…" sorts before "com.hnc…", which sorts before "org…".
    EXPECT_TRUE(showsRows({QStringLiteral("com.example.OldEditor"), QStringLiteral("com.hnc.Discord"),
                           QStringLiteral("org.videolan.vlc")}));
    // Name is stored as 1 under "SortBy". A later test shows that an out-of-range stored value
    // falls back to Size.
    EXPECT_EQ(fundora::platform::UserDefaults::standard()->integer("SortBy"), 1);
}

TEST_F(WindowTest, ASearchThatFindsNothingSaysSo) {
    // A volume with no remnants, so the search finds nothing.
    writeVolume(false);
    open(13);
    ASSERT_TRUE(grantAllAndSearch());
    QQuickItem* empty = driver->find(QStringLiteral("noResults"));
    ASSERT_NE(empty, nullptr);
    // The empty view's text is the localized NO_RESULTS string.
    EXPECT_EQ(driver->find(QStringLiteral("emptyText"), empty)->property("text").toString(),
              QString::fromStdString(fundora::platform::L(fundora::platform::StringTable::app, "NO_RESULTS")));
    EXPECT_EQ(driver->find(QStringLiteral("noFilterResults")), nullptr);
    // With no results, the delete button is absent, not just disabled.
    EXPECT_EQ(driver->find(QStringLiteral("deleteFiles")), nullptr);
}

TEST_F(WindowTest, FullDiskAccessCardFromMacOS14) {
    // On macOS, Full Disk Access is the system settings' permission.
    fundora::platform::installFullDiskAccessBackend(fundora::platform::FullDiskAccessBackend::systemSettings);
    // The destructor uninstalls the backend when the test ends, even when an ASSERT returns early,
    // so no later test inherits it.
    struct Restore {
        ~Restore() { fundora::platform::installFullDiskAccessBackend(std::nullopt); }
    } restore;
    writeVolume();
    // macOS 14 is the first version that shows the Full Disk Access card.
    open(14);
    EXPECT_NE(driver->find(QStringLiteral("fullDiskAccessCard")), nullptr);
    // The card's button asks for the permission with the GRANT_PERMISSION text.
    EXPECT_EQ(driver->find(QStringLiteral("grantButton"), driver->find(QStringLiteral("fullDiskAccessCard")))
                  ->property("text")
                  .toString(),
              QString::fromStdString(fundora::platform::L(fundora::platform::StringTable::app, "GRANT_PERMISSION")));
    for (const char* card : {"libraryCard", "userCard", "applicationsCard"}) EXPECT_NE(buttonOf(card), nullptr) << card;
    // All three folders granted, Full Disk Access missing: the permission screen stays.
    grantAll();
    // All three folders are granted, but the missing permission keeps the app unauthenticated.
    EXPECT_FALSE(app->mainModel().isAuthenticated());
    EXPECT_NE(driver->find(QStringLiteral("permissionsView")), nullptr);
    // With the extra card, the minimum window size is 800 by 760, larger than the 620 by 640 used
    // before macOS 14.
    EXPECT_EQ(app->window()->minimumWidth(), 800);
    EXPECT_EQ(app->window()->minimumHeight(), 760);
}

TEST_F(WindowTest, SizeLimitsBeforeMacOS14) {
    writeVolume();
    open(13);
    // Before macOS 14 there are three cards and no fourth, so the window can be smaller.
    EXPECT_EQ(app->window()->minimumWidth(), 620);
    EXPECT_EQ(app->window()->minimumHeight(), 640);
}

TEST_F(WindowTest, SearchingWinsOverCleaning) {
    writeVolume();
    open(13);
    // The root view decides from the three flags alone: give it a model with both set.
    QQmlComponent component(&app->engine());
    // Both flags are true. Besides them, it carries the properties listed here for the views to
    // read.
    component.setData("import QtQml\nQtObject { property bool isAuthenticated: true; property bool isSearching: true;"
                      " property bool isCleaning: true; property string categoryIcon: \"\"; property string file: \"/x\";"
                      " property int cleaningDone: 0; property int cleaningTotal: 0 }",
                      QUrl());
    std::unique_ptr<QObject> flags(component.create());
    ASSERT_NE(flags, nullptr) << component.errorString().toStdString();
    // Points both context properties at that object, so the root view chooses from these flags
    // alone.
    app->engine().rootContext()->setContextProperty(QStringLiteral("mainModel"), flags.get());
    app->engine().rootContext()->setContextProperty(QStringLiteral("leftovers"), flags.get());
    // Searching takes precedence: with both flags set, only the searching view exists.
    EXPECT_NE(driver->find(QStringLiteral("searchingView")), nullptr);
    EXPECT_EQ(driver->find(QStringLiteral("cleaningView")), nullptr);
    flags->setProperty("isSearching", false);
    // Once searching is false, the cleaning view appears. It is checked at once, with no wait.
    EXPECT_NE(driver->find(QStringLiteral("cleaningView")), nullptr);
    // The real models are set back, so teardown runs against them.
    app->engine().rootContext()->setContextProperty(QStringLiteral("mainModel"), &app->mainModel());
    app->engine().rootContext()->setContextProperty(QStringLiteral("leftovers"), &app->leftovers());
}

TEST_F(WindowTest, TheSearchingScreenShowsAndReadsHowFarTheSearchIs) {
    writeVolume();
    open(13);
    QQmlComponent component(&app->engine());
    // The object starts searching with 0 found and 0 measured. The progress properties can then be
    // changed one at a time.
    component.setData("import QtQml\nQtObject { property bool isAuthenticated: true; property bool isSearching: true;"
                      " property bool isCleaning: false; property string categoryIcon: \"\";"
                      " property double searchFound: 0; property double searchMeasured: 0;"
                      " property string searchProgressText: \"\" }",
                      QUrl());
    std::unique_ptr<QObject> place(component.create());
    ASSERT_NE(place, nullptr) << component.errorString().toStdString();
    app->engine().rootContext()->setContextProperty(QStringLiteral("mainModel"), place.get());
    app->engine().rootContext()->setContextProperty(QStringLiteral("leftovers"), place.get());
    QQuickItem* bar = driver->find(QStringLiteral("searchingProgress"));
    ASSERT_NE(bar, nullptr);
    // Nothing found yet: the bar sweeps, and no counts are shown.
    EXPECT_TRUE(bar->property("indeterminate").toBool());
    EXPECT_EQ(driver->find(QStringLiteral("searchingCounts")), nullptr) << "no counts shown";

    const QString line = QStringLiteral("Measured 120 of 340 folders · 1.2 GB so far");
    // Found is the bar's maximum and measured is its value: 120 of 340.
    place->setProperty("searchFound", 340);
    place->setProperty("searchMeasured", 120);
    place->setProperty("searchProgressText", line);
    // Once something has been found, the bar becomes determinate.
    EXPECT_FALSE(bar->property("indeterminate").toBool());
    QQuickItem* counts = driver->find(QStringLiteral("searchingCounts"));
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->property("text").toString(), line);
    // A screen reader reads the value (measured of found) and the line.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(bar);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->valueInterface(), nullptr);
    EXPECT_DOUBLE_EQ(read->valueInterface()->currentValue().toDouble(), 120);
    EXPECT_DOUBLE_EQ(read->valueInterface()->maximumValue().toDouble(), 340);
    EXPECT_EQ(read->text(QAccessible::Description), line);
    // The real models are set back, as in the test above.
    app->engine().rootContext()->setContextProperty(QStringLiteral("mainModel"), &app->mainModel());
    app->engine().rootContext()->setContextProperty(QStringLiteral("leftovers"), &app->leftovers());
}

TEST_F(WindowTest, DarkSchemeChangesTheBackgroundAtOnce) {
    writeVolume();
    open(13);
    QQuickItem* content = driver->find(QStringLiteral("contentView"));
    ASSERT_NE(content, nullptr);
    // The light scheme's background, set by open().
    EXPECT_EQ(content->property("color").value<QColor>(), QColor(Qt::white));
    app->appearance().force(true);
    // Forcing the dark scheme changes the colour at once, with no wait for events.
    EXPECT_EQ(content->property("color").value<QColor>(), QColor(QStringLiteral("#1e1e1e")));
    app->appearance().force(false);
    // Forcing light again restores white.
    EXPECT_EQ(content->property("color").value<QColor>(), QColor(Qt::white));
}

TEST_F(WindowTest, TheFolderDialogOpensAtTheFolderAndChoosesWhatItShows) {
    writeVolume();
    open(13);
    // The window's own dialog answers, not a scripted chooser.
    fundora::platform::installFolderChooser(
        std::shared_ptr<fundora::platform::IFolderChooser>(&app->folderChooser(), [](auto*) {}));
    driver->click(buttonOf("libraryCard"));
    QQuickItem* confirm = nullptr;
    // The dialog's confirm button carries the same PROMPT text that a scripted chooser would be
    // given.
    ASSERT_TRUE(WindowDriver::waitFor([&] { return (confirm = driver->find(QStringLiteral("folderConfirm"))); }, 5000));
    EXPECT_EQ(confirm->property("text").toString(),
              QString::fromStdString(fundora::platform::L(fundora::platform::StringTable::app, "PROMPT")));
    QObject* dialog = driver->object(QStringLiteral("folderChooserDialog"));
    ASSERT_NE(dialog, nullptr);
    // The dialog opens at the host path of the home's Library, which is the folder this card asks
    // for.
    EXPECT_EQ(dialog->property("folder").toUrl().toLocalFile().toStdString(), volume.hostHome("Library"));
    // The subfolders are listed, none is selected: confirming chooses the folder shown.
    ASSERT_TRUE(WindowDriver::waitFor([&] { return driver->find(QStringLiteral("folderPath")) != nullptr; }, 5000));
    driver->click(confirm);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return buttonOf("libraryCard") == nullptr; }, 5000));
    // Once the answer is given, the chooser has no open request.
    EXPECT_FALSE(app->folderChooser().isOpen());

    // Cancelling grants nothing and leaves no request open.
    driver->click(buttonOf("userCard"));
    QQuickItem* cancel = nullptr;
    ASSERT_TRUE(WindowDriver::waitFor([&] { return (cancel = driver->find(QStringLiteral("folderCancel"))); }, 5000));
    // Cancel is the only answer given to this card's request.
    driver->click(cancel);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return !app->folderChooser().isOpen(); }, 5000));
    // The user card keeps its grant button: a cancel grants nothing.
    EXPECT_NE(buttonOf("userCard"), nullptr);
}

TEST_F(WindowTest, TheWindowsAppearanceStartsTheReviewSchedule) {
    // There is no store here, so nothing is shown; the first appearance is recorded.
    auto review = fundora::ReviewManager::shared().defaults;
    ASSERT_NE(review, nullptr);
    const std::string firstCall = std::string("init_") + relikto::ReliktoApp::kBundleIdentifier;
    // The first-call key is removed first, so a value above 0 later can only come from this test's
    // window.
    review->remove(firstCall);
    writeVolume();
    open(13);
    // The window's first appearance stores a value under init_<bundle id>.
    EXPECT_GT(review->doubleValue(firstCall), 0);
    // Nothing was shown to ask for a review, so the flag under the bundle id stays false.
    EXPECT_FALSE(review->boolValue(relikto::ReliktoApp::kBundleIdentifier));
    // Closing the last window ends the process.
    EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed()) << "closing the window ends the process";
}

TEST_F(WindowTest, RowsSayWhyTheyAreRemnantsAndWhenToLookTwice) {
    writeVolume();
    // One remnant untouched for 100 days; the others were just written.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 100);
    const std::string vlc = volume.hostHome("Library/Caches/org.videolan.vlc");
    // Every entry inside the 50000-byte remnant is backdated, then the folder itself, so nothing
    // in it looks recently changed.
    for (const auto& entry : stdfs::recursive_directory_iterator(vlc)) stdfs::last_write_time(entry.path(), old);
    stdfs::last_write_time(vlc, old);
    open(13);
    ASSERT_TRUE(grantAllAndSearch());
    ASSERT_TRUE(showsRows({QStringLiteral("com.hnc.Discord"), QStringLiteral("com.example.OldEditor"),
                           QStringLiteral("org.videolan.vlc")}));
    // Climbs from the name label to its resultRow ancestor. Null if the name is not shown.
    auto rowOf = [&](const char* name) {
        QQuickItem* item = rowNamed(QString::fromLatin1(name));
        while (item && item->objectName() != QLatin1String("resultRow")) item = item->parentItem();
        return item;
    };
    // Empty text when the row has no item of that name.
    auto text = [&](QQuickItem* row, const char* part) {
        QQuickItem* item = driver->find(QString::fromLatin1(part), row);
        return item ? item->property("text").toString() : QString();
    };
    QQuickItem* quiet = rowOf("org.videolan.vlc");
    ASSERT_NE(quiet, nullptr);
    EXPECT_TRUE(text(quiet, "rowDetail").contains(QStringLiteral("org.videolan.vlc"))) << text(quiet, "rowDetail").toStdString();
    // 100 days is described as "3 months" in the row's detail.
    EXPECT_TRUE(text(quiet, "rowDetail").contains(QStringLiteral("3 months"))) << text(quiet, "rowDetail").toStdString();
    // An old remnant carries neither the caution mark nor the caution text.
    EXPECT_EQ(driver->find(QStringLiteral("cautionMark"), quiet), nullptr);
    EXPECT_EQ(driver->find(QStringLiteral("rowCaution"), quiet), nullptr);

    QQuickItem* fresh = rowOf("com.hnc.Discord");
    ASSERT_NE(fresh, nullptr);
    // The just-written 900000-byte remnant is cautioned and says why.
    EXPECT_NE(driver->find(QStringLiteral("cautionMark"), fresh), nullptr);
    EXPECT_FALSE(text(fresh, "rowCaution").isEmpty());
}

TEST_F(WindowTest, BeforeMacOS12TheResultsHaveNoPickerNoSearchFieldAndAPlainDelete) {
    writeVolume();
    // Everything under Library is 100 days old, so no row is cautioned and Select All ticks all
    // three.
    testsupport::backdate(volume.hostHome("Library"), 100 * 24 * 3600);  // no caution: "SELECT_ALL" ticks all
    // macOS 11, below 12.
    open(11);
    ASSERT_TRUE(grantAllAndSearch());
    ASSERT_TRUE(showsRows({QStringLiteral("com.hnc.Discord"), QStringLiteral("com.example.OldEditor"),
                           QStringLiteral("org.videolan.vlc")}));
    // Before macOS 12 there is no sort picker and no search field. A separate legacy delete button
    // replaces the usual one.
    EXPECT_EQ(driver->find(QStringLiteral("sortPicker")), nullptr);
    EXPECT_EQ(driver->find(QStringLiteral("searchField")), nullptr);
    EXPECT_EQ(driver->find(QStringLiteral("deleteFiles")), nullptr);
    QQuickItem* remove = driver->find(QStringLiteral("deleteFilesLegacy"));
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isEnabled());
    // Select All enables the legacy delete button.
    driver->click(driver->find(QStringLiteral("selectAll")));
    ASSERT_TRUE(WindowDriver::waitFor([&] { return remove->isEnabled(); }, 5000));

    // Deleting everything leaves the legacy empty state: the green seal.
    ASSERT_TRUE(afterResults([&] { driver->click(remove); }));
    QQuickItem* empty = driver->find(QStringLiteral("noResults"));
    ASSERT_NE(empty, nullptr);
    // The empty view after deleting everything shows the seal symbol.
    EXPECT_EQ(empty->property("symbol").toString(), QStringLiteral("checkmark.seal.fill"));
    for (const auto& r : kRemnants)
        EXPECT_FALSE(stdfs::exists(volume.hostHome("Library/" + stdfs::path(r.folder).begin()->string() + "/" +
                                                   std::next(stdfs::path(r.folder).begin())->string())))
            << r.folder;
}

TEST_F(WindowTest, TheListKeepsItsOrderAndItsFilterAcrossSearches) {
    writeVolume();
    // At 10 bytes, the smallest row, so it is last by size and first by name.
    volume.libraryFolder("Caches/com.aaa.Small", 10);
    open(13);
    ASSERT_TRUE(grantAllAndSearch());
    const QStringList bySize = {QStringLiteral("com.hnc.Discord"), QStringLiteral("com.example.OldEditor"),
                                QStringLiteral("org.videolan.vlc"), QStringLiteral("com.aaa.Small")};
    ASSERT_TRUE(showsRows(bySize));

    // A filter keeps the order the picker shows.
    typeFilter(QStringLiteral("d"));
    EXPECT_TRUE(showsRows({QStringLiteral("com.hnc.Discord"), QStringLiteral("com.example.OldEditor"),
                           QStringLiteral("org.videolan.vlc")}));
    // The picker still shows Size while the filter is applied.
    EXPECT_EQ(driver->find(QStringLiteral("sortPicker"))->property("currentText").toString(), QStringLiteral("Size"));

    // "REFRESH" with text in the field: the new rows follow the field.
    volume.libraryFolder("Caches/com.hnc.Slack", 2000000);
    typeFilter(QStringLiteral("hnc"));
    // A refresh while the field holds "hnc". The new results are filtered by the same text.
    ASSERT_TRUE(afterResults([&] { driver->click(driver->find(QStringLiteral("refresh"))); }));
    EXPECT_EQ(driver->find(QStringLiteral("searchField"))->property("text").toString(), QStringLiteral("hnc"));
    // Only the two "hnc" rows are shown, the new larger one first.
    EXPECT_TRUE(showsRows({QStringLiteral("com.hnc.Slack"), QStringLiteral("com.hnc.Discord")}));
}

TEST_F(WindowTest, AStoredSortOrderThatIsNoOrderIsSizeInThePickerAndTheList) {
    writeVolume();
    volume.libraryFolder("Caches/com.aaa.Small", 10);
    // 7 is no sort order the picker offers.
    fundora::platform::UserDefaults::standard()->set("SortBy", fundora::platform::PlistValue(std::int64_t{7}));
    open(13);
    ASSERT_TRUE(grantAllAndSearch());
    // The app shows Size in the picker and sorts the list by size, as if nothing had been stored.
    EXPECT_EQ(driver->find(QStringLiteral("sortPicker"))->property("currentText").toString(), QStringLiteral("Size"));
    EXPECT_TRUE(showsRows({QStringLiteral("com.hnc.Discord"), QStringLiteral("com.example.OldEditor"),
                           QStringLiteral("org.videolan.vlc"), QStringLiteral("com.aaa.Small")}));
}

TEST_F(WindowTest, SelectAllLeavesTheCautionedRowsAndSaysHowMany) {
    writeVolume();
    // Discord was just written (a caution); the others are quiet.
    for (const char* quiet : {"Containers/com.example.OldEditor", "Caches/org.videolan.vlc"})
        testsupport::backdate(volume.hostHome(std::string("Library/") + quiet), 100 * 24 * 3600);
    open(13);
    ASSERT_TRUE(grantAllAndSearch());
    relikto::LeftoversModel& model = app->leftovers();
    // The note exists only after Select All has left something unticked.
    EXPECT_EQ(driver->find(QStringLiteral("cautionedLeftUnticked")), nullptr);
    driver->click(driver->find(QStringLiteral("selectAll")));
    QQuickItem* note = nullptr;
    ASSERT_TRUE(WindowDriver::waitFor([&] { return (note = driver->find(QStringLiteral("cautionedLeftUnticked"))); }, 5000));
    // The note is CAUTIONED_LEFT_UNTICKED formatted with 1, the one cautioned row.
    EXPECT_EQ(note->property("text").toString(),
              QString::fromStdString(fundora::platform::format(
                  fundora::platform::L(fundora::platform::StringTable::app, "CAUTIONED_LEFT_UNTICKED"), {std::int64_t{1}})));
    // Across all results, ticked exactly when not cautioned.
    for (const auto& row : model.allResults())
        EXPECT_EQ(row->isSelected(), !row->isCautioned()) << row->name().toStdString();

    // Deleting now leaves the cautioned folder on disk.
    ASSERT_TRUE(afterResults([&] { driver->click(driver->find(QStringLiteral("deleteFiles"))); }));
    EXPECT_TRUE(stdfs::exists(volume.hostHome("Library/Caches/com.hnc.Discord")));
    EXPECT_FALSE(stdfs::exists(volume.hostHome("Library/Caches/org.videolan.vlc")));
    // The cautioned row is the only one left after the new search.
    EXPECT_TRUE(showsRows({QStringLiteral("com.hnc.Discord")}));
    // The note goes away with the new results.
    EXPECT_EQ(driver->find(QStringLiteral("cautionedLeftUnticked")), nullptr);
}

TEST_F(WindowTest, WhatACleanCouldNotDeleteIsShownUntilDismissed) {
    writeVolume();
    const std::string stuck = volume.hostHome("Library/Caches/org.videolan.vlc/stuck");
    // A 4096-byte file inside the 50000-byte remnant.
    testsupport::writeFile(stuck, std::string(4096, 'x'));
    // Everything is backdated, so Select All ticks all three rows.
    testsupport::backdate(volume.hostHome("Library"), 100 * 24 * 3600);
    testsupport::Immutable immutable(stuck);
    // Without an immutable flag, the file could be deleted and nothing would fail, so the test is
    // skipped.
    if (!immutable.active()) GTEST_SKIP() << "the file system keeps no immutable flag here";
    open(13);
    ASSERT_TRUE(grantAllAndSearch());
    EXPECT_EQ(driver->find(QStringLiteral("cleaningFailures")), nullptr);
    driver->click(driver->find(QStringLiteral("selectAll")));
    // The new search after the clean finds the remnant that could not be fully removed.
    ASSERT_TRUE(afterResults([&] { driver->click(driver->find(QStringLiteral("deleteFiles"))); }));

    // The failure is named: where on the Mac, why, how much is left.
    QQuickItem* panel = nullptr;
    ASSERT_TRUE(WindowDriver::waitFor([&] { return (panel = driver->find(QStringLiteral("cleaningFailures"))); }, 5000));
    auto textOf = [&](const char* name, QQuickItem* below) {
        QQuickItem* item = driver->find(QString::fromLatin1(name), below);
        return item ? item->property("text").toString() : QString();
    };
    // Paths are shown as they are on the Mac, /Users/ann…, not as host paths.
    EXPECT_EQ(textOf("failurePath", panel), QStringLiteral("/Users/ann/Library/Caches/org.videolan.vlc"));
    // The reason starts with the stuck file's Mac path and ": ", followed by the error text.
    EXPECT_TRUE(textOf("failureReason", panel).startsWith(QStringLiteral("/Users/ann/Library/Caches/org.videolan.vlc/stuck: ")))
        << textOf("failureReason", panel).toStdString();
    // What is left is the 4096 bytes of the stuck file, shown as the formatted
    // CLEANING_FAILURE_LEFT text.
    EXPECT_EQ(textOf("failureRemaining", panel),
              QString::fromStdString(fundora::platform::format(
                  fundora::platform::L(fundora::platform::StringTable::app, "CLEANING_FAILURE_LEFT"),
                  {fundora::IO::sizeString(4096)})));
    // The row of the rescan says it too.
    ASSERT_TRUE(showsRows({QStringLiteral("org.videolan.vlc")}));
    // The only row left is the remnant whose clean failed, and it carries its own failure text.
    EXPECT_FALSE(textOf("rowFailure", driver->find(QStringLiteral("resultRow"))).isEmpty());
    // And what a screen reader hears of the row, until the failure is dismissed.
    auto described = [&] {
        // Reads what a screen reader hears for the first row.
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(driver->find(QStringLiteral("resultRow")));
        return row ? row->text(QAccessible::Description) : QString();
    };
    // The spoken description includes the row's failure text.
    EXPECT_TRUE(described().contains(textOf("rowFailure", driver->find(QStringLiteral("resultRow"))))) << described().toStdString();
    driver->save(QString::fromStdString(settingsDir.path() + "/failures.png"));

    // Dismissing the panel also clears the row's failure text and its spoken part.
    driver->click(driver->find(QStringLiteral("dismissFailures"), panel));
    ASSERT_TRUE(WindowDriver::waitFor([&] { return driver->find(QStringLiteral("cleaningFailures")) == nullptr; }, 5000));
    EXPECT_EQ(driver->find(QStringLiteral("rowFailure")), nullptr);
    // After dismissal, the spoken description no longer names the stuck file.
    EXPECT_FALSE(described().contains(QStringLiteral("stuck"))) << described().toStdString();
}

// The cleaning screen's Stop, pressed while the engine's worker is held after its first
// entry: the run ends there, and the results say what it left and why.
TEST_F(WindowTest, StopOnTheCleaningScreenEndsTheRunAndSaysWhatItLeft) {
    writeVolume();
    // Everything is backdated, so Select All ticks all three rows.
    testsupport::backdate(volume.hostHome("Library"), 100 * 24 * 3600);
    open(13);
    ASSERT_TRUE(grantAllAndSearch());
    driver->click(driver->find(QStringLiteral("selectAll")));
    // No failures left over before the clean starts.
    ASSERT_EQ(app->leftovers().cleaningFailures().size(), 0);
    testsupport::Gate afterFirst, release;
    // Atomic because the cleaner's worker thread increments it while the test's thread reads it.
    std::atomic<int> steps{0};
    // The cleaner calls this clock from its worker. On the first call the worker signals
    // afterFirst and blocks until release opens, holding the run after its first entry.
    app->leftovers().cleaner()->clock = [&] {
        if (steps++ == 0) {
            afterFirst.open();
            release.wait();
        }
        return 0.0;
    };
    driver->click(driver->find(QStringLiteral("deleteFiles")));
    // The test's thread waits until the worker has reached its first entry and blocked.
    afterFirst.wait();
    QQuickItem* stop = nullptr;
    ASSERT_TRUE(WindowDriver::waitFor([&] {
        QQuickItem* view = driver->find(QStringLiteral("cleaningView"));
        stop = view ? driver->find(QStringLiteral("stopButton"), view) : nullptr;
        return stop && stop->isVisible();
    }, 5000));
    // Named and described for a screen reader, reached with Tab.
    EXPECT_EQ(stop->property("focusPolicy").toInt() & Qt::TabFocus, Qt::TabFocus);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(stop);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::Button);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Stop"));
    EXPECT_FALSE(spoken->text(QAccessible::Description).isEmpty());
    driver->click(stop);
    // The click marks the model as stopping at once, and the button is disabled so it cannot be
    // pressed twice.
    EXPECT_TRUE(app->leftovers().isStopping());
    EXPECT_FALSE(stop->isEnabled());
    // Lets the blocked worker go on. It then sees the stop.
    release.open();
    QQuickItem* note = nullptr;
    // Up to 10000 ms for the stopped run to finish and its results to show.
    ASSERT_TRUE(WindowDriver::waitFor([&] { return (note = driver->find(QStringLiteral("stoppedNote"))) != nullptr; }, 10000));
    // Three entries, one done: 2 not reached.
    EXPECT_TRUE(note->property("text").toString().contains(QStringLiteral("2 not reached")))
        << note->property("text").toString().toStdString();
    // The clock was called only once, so the worker did no further entry after the stop.
    EXPECT_EQ(steps.load(), 1);
    QQuickItem* panel = driver->find(QStringLiteral("cleaningFailures"));
    ASSERT_NE(panel, nullptr);
    // Each of the two entries left behind is listed with its path.
    EXPECT_EQ(driver->findAll(QStringLiteral("failurePath"), panel).size(), 2);
    int left = 0;
    for (const auto& r : kRemnants)
        if (stdfs::exists(volume.hostHome(std::string("Library/") + r.folder))) ++left;
    // One of the three remnants was deleted before the stop.
    EXPECT_EQ(left, 2);
    driver->save(QString::fromStdString(settingsDir.path() + "/stopped.png"));
}

TEST_F(WindowTest, AFolderNamedLikeAnApplicationIsARemnantUnlessItIsABundle) {
    writeVolume(false);
    // Two folders whose names end in ".app" but are not bundles.
    volume.libraryFolder("Containers/im.riot.app/Data", 6000);
    volume.libraryFolder("Caches/app.tuple.app", 3000);
    // A folder with Contents/Info.plist, which the test treats as an application bundle.
    volume.file(volume.home() + "/Library/Containers/Stray.app/Contents/Info.plist", "<plist/>");
    testsupport::backdate(volume.hostHome("Library"), 100 * 24 * 3600);
    open(13);
    ASSERT_TRUE(grantAllAndSearch());
    // Only the two folders that are not bundles are listed, by size: 6000 then 3000.
    ASSERT_TRUE(showsRows({QStringLiteral("im.riot.app"), QStringLiteral("app.tuple.app")}));
    driver->click(driver->find(QStringLiteral("selectAll")));
    ASSERT_TRUE(afterResults([&] { driver->click(driver->find(QStringLiteral("deleteFiles"))); }));
    EXPECT_FALSE(stdfs::exists(volume.hostHome("Library/Containers/im.riot.app")));
    EXPECT_FALSE(stdfs::exists(volume.hostHome("Library/Caches/app.tuple.app")));
    // Select All and delete leave the bundle on disk.
    EXPECT_TRUE(stdfs::exists(volume.hostHome("Library/Containers/Stray.app/Contents/Info.plist")));
    EXPECT_EQ(driver->find(QStringLiteral("cleaningFailures")), nullptr);
    // Nothing is left to list, and nothing failed.
    EXPECT_NE(driver->find(QStringLiteral("noResults")), nullptr);
}

QString appText(const char* key) {
    // The localized app string for `key`, as a QString for comparison with QML text.
    return QString::fromStdString(fundora::platform::L(fundora::platform::StringTable::app, key));
}

TEST_F(WindowTest, AMacOS14VolumeWithoutProtectedFilesWithholdsNothing) {
    // The volume has none of the protected files that Full Disk Access guards.
    writeVolume();  // no Safari data, no TCC database
    open(14);
    QQuickItem* card = driver->find(QStringLiteral("fullDiskAccessCard"));
    ASSERT_NE(card, nullptr);
    // The card already shows as granted and has no button.
    EXPECT_NE(driver->find(QStringLiteral("grantedMark"), card), nullptr);
    EXPECT_EQ(driver->find(QStringLiteral("grantButton"), card), nullptr);
    EXPECT_EQ(driver->find(QStringLiteral("cardDescription"), card)->property("text").toString(),
              appText("FULL_DISK_ACCESS_NOTHING_PROTECTED"));
    driver->save(QString::fromStdString(settingsDir.path() + "/nothing-protected.png"));
    // The card does not hold back the search.
    ASSERT_TRUE(grantAllAndSearch());
    EXPECT_TRUE(showsRows({QStringLiteral("com.hnc.Discord"), QStringLiteral("com.example.OldEditor"),
                           QStringLiteral("org.videolan.vlc")}));
}

TEST_F(WindowTest, AReadableProtectedFileIsFullDiskAccess) {
    writeVolume();
    // A protected file under Library/Safari that this process can read.
    volume.file(volume.home() + "/Library/Safari/Bookmarks.plist", "x");
    open(14);
    QQuickItem* card = driver->find(QStringLiteral("fullDiskAccessCard"));
    ASSERT_NE(card, nullptr);
    // Being able to read it counts as having Full Disk Access.
    EXPECT_NE(driver->find(QStringLiteral("grantedMark"), card), nullptr);
    EXPECT_EQ(driver->find(QStringLiteral("cardDescription"), card)->property("text").toString(),
              appText("FULL_DISK_ACCESS_READABLE"));
    ASSERT_TRUE(grantAllAndSearch());
}

TEST_F(WindowTest, ARefusedProtectedFileIsNamedAndCheckAgainSeesItChange) {
    writeVolume();
    const std::string cloudTabs = volume.file(volume.home() + "/Library/Safari/CloudTabs.db", "x");
    ::chmod(cloudTabs.c_str(), 0);
    // Per its comment, this keeps root from bypassing the refusal, so the window's thread is
    // refused the file even when tests run as root.
    testsupport::NoReadOverride unprivileged;  // as root too: the window's thread is refused the file
    open(14);
    grantAll();
    QQuickItem* card = driver->find(QStringLiteral("fullDiskAccessCard"));
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(app->mainModel().isAuthenticated());
    // The card explains the refusal.
    const QString text = driver->find(QStringLiteral("cardDescription"), card)->property("text").toString();
    // It names the file by its Mac path and includes "uid=".
    EXPECT_TRUE(text.contains(QStringLiteral("/Users/ann/Library/Safari/CloudTabs.db"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("uid="))) << text.toStdString();
    QQuickItem* button = driver->find(QStringLiteral("grantButton"), card);
    ASSERT_NE(button, nullptr);
    // While refused, the button reads CHECK_AGAIN instead of asking for the permission.
    EXPECT_EQ(button->property("text").toString(), appText("CHECK_AGAIN"));
    driver->save(QString::fromStdString(settingsDir.path() + "/refused.png"));

    // Still refused: the button changes nothing and opens no alert.
    driver->click(button);
    EXPECT_FALSE(app->mainModel().isAuthenticated());
    // The restart alert exists but stays hidden.
    EXPECT_FALSE(driver->object(QStringLiteral("restartAlert"))->property("visible").toBool());

    // Readable now: the button's check counts at once, no restart.
    ::chmod(cloudTabs.c_str(), 0644);
    EXPECT_TRUE(afterResults([&] {
        driver->click(button);
        // Checked inside the action, before any event is processed: the click itself performed the
        // check.
        EXPECT_TRUE(app->mainModel().isAuthenticated());  // before any event: the check was the click's own
    }));
    // Once granted, the observer that polled for the change is released.
    EXPECT_EQ(app->mainModel().fullDiskObserver(), nullptr) << "nothing is awaited: the polling ended";
}

TEST_F(WindowTest, ARefusalThatEndsWhileRunningIsSeenWithoutRestart) {
    writeVolume();
    // A protected database file at the volume root, not in the home.
    const std::string tcc = volume.file("/Library/Application Support/com.apple.TCC/TCC.db", "x");
    ::chmod(tcc.c_str(), 0);
    testsupport::NoReadOverride unprivileged;
    open(14);
    grantAll();
    EXPECT_FALSE(app->mainModel().isAuthenticated());
    EXPECT_NE(driver->find(QStringLiteral("permissionsView")), nullptr);
    // Nobody presses anything: the observer sees the change.
    ::chmod(tcc.c_str(), 0644);
    // An empty action: the wait is for the search that starts once the observer sees the grant.
    EXPECT_TRUE(afterResults([] {}));
    // The observer is gone after it has seen the grant.
    EXPECT_EQ(app->mainModel().fullDiskObserver(), nullptr);
}

// A volume reached through a link of this machine, and a home that is a link on the
// volume: the folders the cards ask for, chosen as written, are granted.
TEST_F(WindowTest, AVolumeReachedThroughLinksIsGranted) {
    writeVolume();
    testsupport::TempDir links;
    // A host link "mnt" to the folder that holds the volume root.
    stdfs::create_directory_symlink(stdfs::path(volume.root()).parent_path(), links.path() + "/mnt");
    // The same volume root, reached through that link.
    const std::string linkedRoot = links.path() + "/mnt/" + stdfs::path(volume.root()).filename().string();
    volume.folder("/Users/Shared");
    // The home is moved under /Users/Shared, and /Users/ann becomes a link on the volume pointing
    // to it.
    stdfs::rename(volume.host("/Users/ann"), volume.host("/Users/Shared/ann"));
    volume.link("/Users/ann", "/Users/Shared/ann");
    // The app sees the volume only through the linked root path.
    open(13, nullptr, [&](fundora::platform::ProcessContext& context) { context.volumeRoot = linkedRoot; });
    ASSERT_TRUE(grantAllAndSearch());
    EXPECT_TRUE(showsRows({QStringLiteral("com.hnc.Discord"), QStringLiteral("com.example.OldEditor"),
                           QStringLiteral("org.videolan.vlc")}));
    // The rows and the deletion go through the links as well.
    driver->click(rowNamed(QStringLiteral("org.videolan.vlc")));
    ASSERT_TRUE(afterResults([&] { driver->click(driver->find(QStringLiteral("deleteFiles"))); }));
    // (On this machine the home's link leads nowhere: it means a path on the volume.)
    EXPECT_FALSE(stdfs::exists(volume.host("/Users/Shared/ann/Library/Caches/org.videolan.vlc")));
    // The unselected remnant is still there.
    EXPECT_TRUE(stdfs::exists(volume.host("/Users/Shared/ann/Library/Caches/com.hnc.Discord")));
}

// --- keyboard -----------------------------------------------------------------------

TEST_F(WindowTest, TheKeyboardMovesTicksAndAsksOnceBeforeDeleting) {
    writeVolume();
    open(13);
    ASSERT_TRUE(grantAllAndSearch());
    ASSERT_TRUE(showsRows({QStringLiteral("com.hnc.Discord"), QStringLiteral("com.example.OldEditor"),
                           QStringLiteral("org.videolan.vlc")}));
    // Once the rows are shown, the list has the focus.
    ASSERT_TRUE(WindowDriver::waitFor([&] { return list() && list()->hasActiveFocus(); }, 5000))
        << "the rows have the focus once shown, not " << focused().toStdString();
    ASSERT_TRUE(WindowDriver::waitFor([&] { return currentRow() == 0; }, 5000)) << "the first row is the current row";

    // Down, Space; End, Space; Home: two rows ticked, the first current.
    press(Qt::Key_Down);
    EXPECT_EQ(currentRow(), 1);
    press(Qt::Key_Space);
    press(Qt::Key_End);
    EXPECT_EQ(currentRow(), 2);
    press(Qt::Key_Space);
    // With three rows, PageUp and PageDown reach the first and last rows.
    press(Qt::Key_PageUp);
    EXPECT_EQ(currentRow(), 0);
    press(Qt::Key_PageDown);
    EXPECT_EQ(currentRow(), 2);
    press(Qt::Key_Home);
    EXPECT_EQ(currentRow(), 0);
    // Ticked rows are reported in list order: the container row, then the 50000-byte cache.
    EXPECT_EQ(ticked(), QStringList({QStringLiteral("com.example.OldEditor"), QStringLiteral("org.videolan.vlc")}));
    // Space on the first row ticks it and Space again unticks it, so two rows stay ticked.
    press(Qt::Key_Space);
    press(Qt::Key_Space);
    EXPECT_EQ(ticked().size(), 2) << "Space twice ticks and unticks";

    // The context menu key opens the current row's menu; Escape closes it.
    press(Qt::Key_Menu);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return popupOpen("rowMenu"); }, 5000));
    press(Qt::Key_Escape);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return !popupOpen("rowMenu"); }, 5000));
    // The focus is given back to the list so the Delete key reaches it.
    list()->forceActiveFocus();

    // Delete asks once; Cancel has the focus, so Return keeps everything.
    press(Qt::Key_Delete);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return popupOpen("deleteConfirmation"); }, 5000));
    const QString question = driver->find(QStringLiteral("deleteQuestion"))->property("text").toString();
    // The question counts the two ticked rows and ends with "?".
    EXPECT_TRUE(question.startsWith(QStringLiteral("Delete 2 items, ")) && question.endsWith(QLatin1Char('?')))
        << question.toStdString();
    // Cancel has the focus first, so Return keeps everything.
    EXPECT_EQ(focused(), QStringLiteral("deleteCancel"));
    press(Qt::Key_Return);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return !popupOpen("deleteConfirmation"); }, 5000));
    // Cancelled: no clean runs, and the container remnant is still on disk.
    EXPECT_FALSE(app->leftovers().isCleaning());
    EXPECT_TRUE(stdfs::exists(volume.hostHome("/Library/Containers/com.example.OldEditor")));

    // Asked again: Tab to "Delete", Return deletes the two ticked rows and nothing else.
    list()->forceActiveFocus();
    press(Qt::Key_Delete);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return popupOpen("deleteConfirmation"); }, 5000));
    // One Tab moves the focus from Cancel to Delete.
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("deleteConfirm"));
    ASSERT_TRUE(afterResults([&] { press(Qt::Key_Return); }));
    // Only the unticked row is left after the new search.
    EXPECT_TRUE(showsRows({QStringLiteral("com.hnc.Discord")}));
    EXPECT_FALSE(stdfs::exists(volume.hostHome("/Library/Containers/com.example.OldEditor")));
    EXPECT_FALSE(stdfs::exists(volume.hostHome("/Library/Caches/org.videolan.vlc")));
    EXPECT_TRUE(stdfs::exists(volume.hostHome("/Library/Caches/com.hnc.Discord")));
    // The live data of the installed application survives the clean.
    EXPECT_TRUE(stdfs::exists(volume.hostHome("/Library/Containers/com.example.Editor")));

    // With nothing ticked the Delete key asks nothing.
    list()->forceActiveFocus();
    press(Qt::Key_Delete);
    // Nothing to wait for: this lets events run for 100 ms before checking that no popup opened.
    WindowDriver::waitFor([] { return false; }, 100);
    EXPECT_FALSE(popupOpen("deleteConfirmation"));
}

TEST_F(WindowTest, ShortcutsTickSortSearchAndFilterLikeTheirButtons) {
    writeVolume();
    // Discord was just written (a caution); the others are quiet.
    for (const char* quiet : {"Containers/com.example.OldEditor", "Caches/org.videolan.vlc"})
        testsupport::backdate(volume.hostHome(std::string("Library/") + quiet), 100 * 24 * 3600);
    open(13);
    ASSERT_TRUE(grantAllAndSearch());
    ASSERT_TRUE(WindowDriver::waitFor([&] { return list() && list()->hasActiveFocus(); }, 5000));

    // Ctrl+A ticks exactly what "Select All" ticks; Ctrl+Shift+A unticks every row.
    press(Qt::Key_A, Qt::ControlModifier);
    const QStringList byKey = ticked();
    EXPECT_EQ(byKey, QStringList({QStringLiteral("com.example.OldEditor"), QStringLiteral("org.videolan.vlc")}))
        << "the cautioned row, changed within a day, stays unticked";
    press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(ticked().isEmpty());
    driver->click(driver->find(QStringLiteral("selectAll")));
    // The Select All button ticks the same two rows as Ctrl+A.
    EXPECT_EQ(ticked(), byKey);
    // Unticks everything again before the next step.
    press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);

    // Ctrl+2 sorts by name, Ctrl+1 by size, as the picker would.
    press(Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(showsRows({QStringLiteral("com.example.OldEditor"), QStringLiteral("com.hnc.Discord"),
                           QStringLiteral("org.videolan.vlc")}));
    // The shortcut also moves the picker to Name.
    EXPECT_EQ(driver->find(QStringLiteral("sortPicker"))->property("currentText").toString(), QStringLiteral("Name"));
    press(Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(showsRows({QStringLiteral("com.hnc.Discord"), QStringLiteral("com.example.OldEditor"),
                           QStringLiteral("org.videolan.vlc")}));

    // Ctrl+F: typing filters; Escape clears the filter and gives the rows the focus back.
    press(Qt::Key_F, Qt::ControlModifier);
    // Ctrl+F moves the focus into the search field.
    EXPECT_EQ(focused(), QStringLiteral("searchField"));
    for (char c : std::string("vlc")) QTest::keyClick(app->window(), c);
    ASSERT_TRUE(showsRows({QStringLiteral("org.videolan.vlc")}));
    // In the field, Ctrl+A selects the field's text and ticks no row.
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(ticked().isEmpty()) << "in the search field Ctrl+A selects the field's text";
    // Escape empties the field, shows all rows and gives the focus back to the list.
    press(Qt::Key_Escape);
    EXPECT_EQ(driver->find(QStringLiteral("searchField"))->property("text").toString(), QString());
    EXPECT_TRUE(showsRows({QStringLiteral("com.hnc.Discord"), QStringLiteral("com.example.OldEditor"),
                           QStringLiteral("org.videolan.vlc")}));
    EXPECT_TRUE(list()->hasActiveFocus()) << focused().toStdString();

    // F5 and Ctrl+R search again.
    EXPECT_TRUE(afterResults([&] { press(Qt::Key_F5); }));
    EXPECT_TRUE(afterResults([&] { press(Qt::Key_R, Qt::ControlModifier); }));
}

TEST_F(WindowTest, TheFolderDialogByKeyboardAlone) {
    writeVolume();
    open(13);
    // The app's own dialog answers; the deleter does nothing because the app owns it.
    fundora::platform::installFolderChooser(
        std::shared_ptr<fundora::platform::IFolderChooser>(&app->folderChooser(), [](auto*) {}));
    QQuickItem* grant = buttonOf("libraryCard");
    ASSERT_NE(grant, nullptr);
    // Tab reaches the first card's button; Space presses it.
    ASSERT_TRUE(tabTo(QStringLiteral("grantButton")));
    EXPECT_EQ(app->window()->activeFocusItem(), grant);
    press(Qt::Key_Space);
    QObject* dialog = nullptr;
    // Space on the button opens the dialog.
    ASSERT_TRUE(WindowDriver::waitFor([&] { return (dialog = driver->object(QStringLiteral("folderChooserDialog"))) &&
                                                   dialog->property("opened").toBool(); }, 5000));
    const QString library = QString::fromStdString(volume.hostHome("Library"));
    auto shown = [&] { return dialog->property("folder").toUrl().toLocalFile(); };
    ASSERT_EQ(shown(), library);
    // Waits until Containers is listed and nothing is selected (index -1).
    ASSERT_TRUE(WindowDriver::waitFor([&] {
        if (QQmlProperty::read(dialog, "selectedIndex").toInt() != -1) return false;
        for (QQuickItem* e : driver->findAll(QStringLiteral("folderEntry")))
            if (e->isVisible() && e->property("fileName").toString() == QStringLiteral("Containers")) return true;
        return false;
    }, 5000));

    // Typing jumps to a name, Return enters it, Backspace goes back up.
    for (char c : std::string("cont")) QTest::keyClick(app->window(), c);
    const int containers = QQmlProperty::read(dialog, "selectedIndex").toInt();
    EXPECT_GE(containers, 0);
    // Return enters the selected folder; Backspace goes up to the parent.
    press(Qt::Key_Return);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return shown() == library + QStringLiteral("/Containers"); }, 5000));
    press(Qt::Key_Backspace);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return shown() == library; }, 5000));
    // Down selects a subfolder, Up past the first stays there.
    ASSERT_TRUE(WindowDriver::waitFor([&] { return driver->findAll(QStringLiteral("folderEntry")).size() >= 2; }, 5000));
    // From no selection, Down selects index 0. Up on the first entry keeps it at 0.
    press(Qt::Key_Down);
    EXPECT_EQ(QQmlProperty::read(dialog, "selectedIndex").toInt(), 0);
    press(Qt::Key_Up);
    EXPECT_EQ(QQmlProperty::read(dialog, "selectedIndex").toInt(), 0);
    press(Qt::Key_Backspace);
    // One level above Library is the home; either form of its path, with or without the trailing
    // slash, counts.
    ASSERT_TRUE(WindowDriver::waitFor([&] { return shown() == QString::fromStdString(volume.hostHome("")).chopped(1) ||
                                                   shown() == QString::fromStdString(volume.hostHome("")); }, 5000));
    // The home's listing loads after the folder changes: type once it is there.
    ASSERT_TRUE(WindowDriver::waitFor([&] {
        for (QQuickItem* e : driver->findAll(QStringLiteral("folderEntry")))
            if (e->isVisible() && e->property("fileName").toString() == QStringLiteral("Library")) return true;
        return false;
    }, 5000));
    // "lib" selects Library, and Return enters it, showing the Library folder again.
    for (char c : std::string("lib")) QTest::keyClick(app->window(), c);
    press(Qt::Key_Return);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return shown() == library; }, 5000));

    // Tab goes on to Cancel, then to the confirm button; Return there grants the folder shown.
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("folderCancel"));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("folderConfirm"));
    // Return on the confirm button grants the folder shown.
    press(Qt::Key_Return);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return buttonOf("libraryCard") == nullptr; }, 5000));
    EXPECT_FALSE(app->folderChooser().isOpen());
}

TEST_F(WindowTest, TheFolderDialogSpeaksTheVolumesLanguage) {
    writeVolume();
    // An ordinary folder next to the application bundle.
    volume.folder("/Applications/Utilities");
    open(13);
    fundora::platform::installFolderChooser(
        std::shared_ptr<fundora::platform::IFolderChooser>(&app->folderChooser(), [](auto*) {}));
    driver->click(buttonOf("applicationsCard"));
    QQuickItem* path = nullptr;
    ASSERT_TRUE(WindowDriver::waitFor([&] { return (path = driver->find(QStringLiteral("folderPath"))); }, 5000));
    // Where the folder is on the Mac, not where the volume is mounted here.
    EXPECT_EQ(path->property("text").toString(), QStringLiteral("/Applications"));
    auto entry = [&](const QString& name) -> QQuickItem* {
        for (QQuickItem* e : driver->findAll(QStringLiteral("folderEntry")))
            if (e->isVisible() && e->property("fileName").toString() == name) return e;
        return nullptr;
    };
    QQuickItem* editor = nullptr;
    ASSERT_TRUE(WindowDriver::waitFor([&] { return (editor = entry(QStringLiteral("Editor.app"))) && entry("Utilities"); }, 5000));
    // An application is shown as one, with its icon, and is not entered.
    EXPECT_TRUE(editor->property("application").toBool());
    EXPECT_FALSE(entry(QStringLiteral("Utilities"))->property("application").toBool());
    // The bundle gets its own icon, not the generic folder icon that the plain folder uses.
    const QString icon = driver->find(QStringLiteral("folderEntryIcon"), editor)->property("source").toString();
    EXPECT_NE(icon, QStringLiteral("image://relikto/named/folder"));
    EXPECT_EQ(driver->find(QStringLiteral("folderEntryIcon"), entry(QStringLiteral("Utilities")))->property("source").toString(),
              QStringLiteral("image://relikto/named/folder"));
    QObject* dialog = driver->object(QStringLiteral("folderChooserDialog"));
    // Asked to open the bundle, the dialog stays where it is: an application is not entered.
    QMetaObject::invokeMethod(dialog, "openFolder", Q_ARG(QVariant, editor->property("fileUrl")));
    EXPECT_EQ(path->property("text").toString(), QStringLiteral("/Applications"));
    driver->save(QString::fromStdString(settingsDir.path() + "/dialog.png"));

    // Up to the volume root, and no further.
    QQuickItem* up = driver->find(QStringLiteral("folderUp"));
    // Up goes one level from /Applications to the volume root, "/".
    ASSERT_TRUE(up->isEnabled());
    driver->click(up);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return path->property("text").toString() == QStringLiteral("/"); }, 5000));
    // At the volume root, Up is disabled, so the dialog cannot leave the volume.
    EXPECT_FALSE(up->isEnabled());
    driver->click(driver->find(QStringLiteral("folderCancel")));
}

TEST_F(WindowTest, TheFocusMarkTakesTheDesktopsAccentAndTextsItsFontSize) {
    writeVolume();
    open(13);
    ASSERT_TRUE(grantAllAndSearch());
    // The focused list with its first row current is the state the focus mark is drawn in.
    ASSERT_TRUE(WindowDriver::waitFor([&] { return list() && list()->hasActiveFocus() && currentRow() == 0; }, 5000));
    // Returns the focus ring of the list's current row, or null when that row has none.
    auto currentRing = [&]() -> QQuickItem* {
        QQuickItem* row = list()->property("currentItem").value<QQuickItem*>();
        return row ? driver->find(QStringLiteral("focusRing"), row) : nullptr;
    };
    auto ringColour = [&] { return currentRing()->property("border").value<QObject*>()->property("color").value<QColor>(); };
    ASSERT_NE(currentRing(), nullptr) << "the current row of the focused list is marked";
    // The light scheme's accent colour when no desktop accent is set.
    EXPECT_EQ(ringColour(), QColor(QStringLiteral("#007aff")));
    app->appearance().force(true);
    // The dark scheme has its own accent colour.
    EXPECT_EQ(ringColour(), QColor(QStringLiteral("#0a84ff")));
    // A desktop accent, once set, is used instead of the scheme's accent.
    app->appearance().setDesktopAccent(QColor(QStringLiteral("#e01b24")));
    EXPECT_EQ(ringColour(), QColor(QStringLiteral("#e01b24")));
    // Clearing the desktop accent and returning to light gives back the light accent.
    app->appearance().setDesktopAccent(std::nullopt);
    app->appearance().force(false);
    EXPECT_EQ(ringColour(), QColor(QStringLiteral("#007aff")));
    // Focus elsewhere: no row is marked.
    driver->find(QStringLiteral("searchField"))->forceActiveFocus();
    EXPECT_EQ(currentRing(), nullptr);

    // The desktop's font at 15 points draws the rows' names at 150 %.
    QQuickItem* name = rowNamed(QStringLiteral("com.hnc.Discord"));
    ASSERT_NE(name, nullptr);
    // The default pixel size of the row names.
    EXPECT_EQ(name->property("font").value<QFont>().pixelSize(), 14);
    const QFont before = QGuiApplication::font();
    QFont large = before;
    large.setPointSizeF(15);
    QGuiApplication::setFont(large);
    // At 15 points, names are drawn at 150 %: 14 × 1.5 = 21 pixels.
    EXPECT_EQ(rowNamed(QStringLiteral("com.hnc.Discord"))->property("font").value<QFont>().pixelSize(), 21);
    // The application font is restored; the size goes back to 14.
    QGuiApplication::setFont(before);
    EXPECT_EQ(rowNamed(QStringLiteral("com.hnc.Discord"))->property("font").value<QFont>().pixelSize(), 14);
}

}  // namespace

// --- keep list and undo ---------------------------------------------------------

// Rows are reused as the list changes: a menu open when its row's place changes (here a
// new order) goes with its delegate, rather than stay open over a delegate that may
// now show another row, which its "Always Keep" would keep; opened again, it acts on
// the row its delegate shows now.
TEST_F(WindowTest, ARowMenuOpenWhenTheRowsChangeDoesNotActOnAnotherRow) {
    writeVolume();
    open(13);
    ASSERT_TRUE(grantAllAndSearch());
    ASSERT_TRUE(showsRows({QStringLiteral("com.hnc.Discord"), QStringLiteral("com.example.OldEditor"),
                           QStringLiteral("org.videolan.vlc")}));
    // A click with true opens the row's context menu, as the wait below shows.
    driver->click(rowNamed(QStringLiteral("com.hnc.Discord")), true);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return popupOpen("rowMenu"); }, 5000));
    // Re-sorts by name while that menu is open, so the rows' places change under it.
    app->leftovers().sortResults(static_cast<int>(relikto::SortBy::name));
    ASSERT_TRUE(showsRows({QStringLiteral("com.example.OldEditor"), QStringLiteral("com.hnc.Discord"),
                           QStringLiteral("org.videolan.vlc")}));
    // The menu did not stay open over a delegate that may now show another row.
    EXPECT_FALSE(popupOpen("rowMenu"));

    // Opened again on the delegate that shows it now, the menu keeps that row.
    driver->click(rowNamed(QStringLiteral("com.hnc.Discord")), true);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return popupOpen("rowMenu"); }, 5000));
    QQuickItem* keep = nullptr;
    // Several delegates can hold an "Always Keep" item. Only the visible one belongs to the open
    // menu.
    for (QQuickItem* item : driver->findAll(QStringLiteral("alwaysKeep")))
        if (item->isVisible()) keep = item;
    ASSERT_NE(keep, nullptr);
    driver->click(keep);
    ASSERT_TRUE(showsRows({QStringLiteral("com.example.OldEditor"), QStringLiteral("org.videolan.vlc")}));
    // Only the row the menu was opened on is stored in the keep list.
    EXPECT_EQ(fundora::keep::KeepList::stored().entries(), std::vector<std::string>{"com.hnc.Discord"});
}

TEST_F(WindowTest, AlwaysKeepTakesARowOutOfEverySearchUntilItIsNoLongerKept) {
    writeVolume();
    open(13);
    ASSERT_TRUE(grantAllAndSearch());
    ASSERT_TRUE(showsRows({QStringLiteral("com.hnc.Discord"), QStringLiteral("com.example.OldEditor"),
                           QStringLiteral("org.videolan.vlc")}));
    // Nothing is kept yet, so no kept-out note.
    EXPECT_EQ(driver->find(QStringLiteral("keptOut")), nullptr);

    // The row's context menu: "Always Keep".
    driver->click(rowNamed(QStringLiteral("com.hnc.Discord")), true);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return popupOpen("rowMenu"); }, 5000));
    QQuickItem* keep = driver->find(QStringLiteral("alwaysKeep"));
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(keep->property("text").toString(), QStringLiteral("Always Keep"));
    driver->click(keep);
    ASSERT_TRUE(showsRows({QStringLiteral("com.example.OldEditor"), QStringLiteral("org.videolan.vlc")}));
    QQuickItem* kept = nullptr;
    ASSERT_TRUE(WindowDriver::waitFor([&] { return (kept = driver->find(QStringLiteral("keptOut"))); }, 5000));
    // The note counts one kept row.
    EXPECT_EQ(kept->property("text").toString(), QStringLiteral("1 kept out"));
    EXPECT_EQ(fundora::keep::KeepList::stored().entries(), std::vector<std::string>{"com.hnc.Discord"});
    // Keeping hides the row but deletes nothing on disk.
    EXPECT_TRUE(stdfs::exists(volume.hostHome("Library/Caches/com.hnc.Discord")));

    // A new search leaves it out too, and still says so.
    ASSERT_TRUE(afterResults([&] { driver->click(driver->find(QStringLiteral("refresh"))); }));
    ASSERT_TRUE(showsRows({QStringLiteral("com.example.OldEditor"), QStringLiteral("org.videolan.vlc")}));
    ASSERT_TRUE(WindowDriver::waitFor([&] { return (kept = driver->find(QStringLiteral("keptOut"))); }, 5000));
    EXPECT_EQ(kept->property("text").toString(), QStringLiteral("1 kept out"));

    // Shown, and no longer kept: it is offered again.
    driver->click(kept);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return driver->find(QStringLiteral("keptEntry")) != nullptr; }, 5000));
    EXPECT_EQ(driver->find(QStringLiteral("keptEntry"))->property("text").toString(), QStringLiteral("com.hnc.Discord"));
    driver->save(QString::fromStdString(settingsDir.path() + "/kept.png"));
    // Stopping keeping starts a new search; afterResults waits for it.
    ASSERT_TRUE(afterResults([&] { driver->click(driver->find(QStringLiteral("stopKeeping"))); }));
    EXPECT_TRUE(showsRows({QStringLiteral("com.hnc.Discord"), QStringLiteral("com.example.OldEditor"),
                           QStringLiteral("org.videolan.vlc")}));
    // The stored keep list is empty again.
    EXPECT_TRUE(fundora::keep::KeepList::stored().empty());
}

TEST_F(WindowTest, MovedToTheTrashUntilUndoPutsItBack) {
    writeVolume();
    // Everything is backdated, so no row is cautioned.
    testsupport::backdate(volume.hostHome("Library"), 100 * 24 * 3600);
    open(13);
    ASSERT_TRUE(grantAllAndSearch());
    const std::string discord = volume.hostHome("Library/Caches/com.hnc.Discord");
    // Changing the setting in the model is reflected in the window's picker.
    app->settings().setWhenDeleting(relikto::WhenDeleting::moveToTrash);
    QQuickItem* picker = nullptr;
    ASSERT_TRUE(WindowDriver::waitFor([&] { return (picker = driver->find(QStringLiteral("whenDeletingPicker"))); }, 5000));
    EXPECT_EQ(picker->property("currentText").toString(), QStringLiteral("Move to the Trash"));

    driver->click(rowNamed(QStringLiteral("com.hnc.Discord")));
    // Selecting the 900000-byte cache makes the question speak of moving one item to the Trash.
    EXPECT_TRUE(app->leftovers().deleteQuestion().startsWith(QStringLiteral("Move 1 item to the Trash, ")));
    QString cleaningSays;
    // Captures the cleaning screen's title while the move runs.
    auto connection = QObject::connect(&app->leftovers(), &relikto::LeftoversModel::isCleaningChanged, [&] {
        if (app->leftovers().isCleaning()) cleaningSays = app->leftovers().cleaningTitle();
    });
    ASSERT_TRUE(afterResults([&] { driver->click(driver->find(QStringLiteral("deleteFiles"))); }));
    QObject::disconnect(connection);
    EXPECT_EQ(cleaningSays, QStringLiteral("Moving to the Trash…"));
    ASSERT_TRUE(showsRows({QStringLiteral("com.example.OldEditor"), QStringLiteral("org.videolan.vlc")}));
    EXPECT_FALSE(stdfs::exists(discord));
    // The folder is moved to the home's .Trash under its own name.
    EXPECT_TRUE(stdfs::exists(volume.hostHome(".Trash/com.hnc.Discord")));
    QQuickItem* moved = nullptr;
    ASSERT_TRUE(WindowDriver::waitFor([&] { return (moved = driver->find(QStringLiteral("movedToTrash"))); }, 5000));
    // The note gives the count moved and the formatted size of 900000 bytes.
    EXPECT_EQ(moved->property("text").toString(),
              QStringLiteral("1 moved to the Trash, ") + QString::fromStdString(fundora::IO::sizeString(900000)));
    driver->save(QString::fromStdString(settingsDir.path() + "/moved.png"));

    // The place is taken again for one of two: undo says what it could not put back.
    ASSERT_TRUE(afterResults([&] { driver->click(driver->find(QStringLiteral("undoMove"))); }));
    EXPECT_TRUE(showsRows({QStringLiteral("com.hnc.Discord"), QStringLiteral("com.example.OldEditor"),
                           QStringLiteral("org.videolan.vlc")}));
    // All 900000 bytes are back at the original place.
    EXPECT_EQ(testsupport::findOracleSize(discord), 900000u);
    // Undo is offered once per move.
    EXPECT_EQ(driver->find(QStringLiteral("undoMove")), nullptr) << "undo is offered once";

    // Selects every row and moves all of them to the Trash.
    app->leftovers().setAllSelected(true);
    ASSERT_TRUE(afterResults([&] { driver->click(driver->find(QStringLiteral("deleteFiles"))); }));
    // A new 1-byte folder now occupies the place the 50000-byte remnant was moved from.
    volume.libraryFolder("Caches/org.videolan.vlc", 1);
    // Undo cannot put that remnant back over the new folder.
    ASSERT_TRUE(afterResults([&] { driver->click(driver->find(QStringLiteral("undoMove"))); }));
    QQuickItem* notBack = nullptr;
    ASSERT_TRUE(WindowDriver::waitFor([&] { return (notBack = driver->find(QStringLiteral("notPutBack"))); }, 5000));
    // The message gives the Mac path, the reason, and that the folder stays in the Trash.
    EXPECT_EQ(notBack->property("text").toString(),
              QStringLiteral("Could not put back /Users/ann/Library/Caches/org.videolan.vlc: something else is at "
                             "its place now; left in the Trash"));
    // The remnant that could not be put back is still in the Trash.
    EXPECT_TRUE(stdfs::exists(volume.hostHome(".Trash/org.videolan.vlc")));
    driver->save(QString::fromStdString(settingsDir.path() + "/not-put-back.png"));
}
