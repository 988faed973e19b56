// The cleanup and privacy places in the window, offscreen on the real QML, models and
// engines: choosing a place, ticking a category, an item and a group, deleting, what
// could not be deleted, the question before critical traces, and the remembered place.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAccessible>
#include <QFont>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/Appearance.h"
#include "app/ReliktoApp.h"
#include "app/models/MainModel.h"
#include "app/models/leftovers/LeftoversModel.h"
#include "app/models/cleanup/CleanupModel.h"
#include "app/models/places/PlacesModel.h"
#include "app/models/privacy/PrivacyModel.h"
#include "app/tools/WindowDriver.h"
#include "purgora/privacy/PrivacyProtector.h"
#include "fundora/grants/SecureFolders.h"
#include "fundora/settings/UserDefaults.h"
#include "support/BrowserTraces.h"
#include "support/CleanupFolders.h"
#include "support/MacVolume.h"

QGuiApplication& application();  // WindowTest.cpp

namespace {

using relikto::ScriptedFolderChooser;
using relikto::WindowDriver;
using testsupport::CleanupFolder;
namespace stdfs = std::filesystem;

class PlacesWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        fundora::platform::UserDefaults::setConfigFolder(settingsDir.path());
        // A few cleanup categories (one with a group) and a few traces.
        trash = testsupport::put(volume, CleanupFolder::trash, "old.txt", 27);
        musicDb = testsupport::put(volume, CleanupFolder::musicCache, "Cache.db", 40);
        musicData = testsupport::put(volume, CleanupFolder::musicCache, "fsCachedData/a", 30);
        build = testsupport::derivedDataProject(volume, "App-abc", true, 39);
        safari = testsupport::traceDatabase(volume.hostHome("Library/Safari/History.db"), testsupport::TraceDb::safariHistory,
                                            {{"history_items", 4}, {"history_visits", 9}});
        chat = volume.file(volume.home() + "/Library/Messages/Archive/2024-01-01/Chat with Ann.ichat", "chat");
    }
    void TearDown() override {
        app.reset();
        fundora::platform::UserDefaults::setConfigFolder("");
    }

    void open() {
        auto context = volume.context();
        context.macVersion = {13, 0, 0};
        context.bundleIdentifier = relikto::ReliktoApp::kBundleIdentifier;
        guard.reset();  // an earlier window's guard restores what was before it
        guard = std::make_unique<testsupport::ContextGuard>(context);
        app = std::make_unique<relikto::ReliktoApp>();
        fundora::platform::installFolderChooser(chooser);
        app->appearance().force(false);
        ASSERT_TRUE(app->load());
        driver = std::make_unique<WindowDriver>(app->window());
    }
    // Ends the window as quitting would: this process forgets its folder access and reads
    // the settings afresh, as the next start does.
    void close() {
        driver.reset();
        app.reset();
        for (const auto& url : fundora::SecureFolders::accessedUrls()) fundora::SecureFolders::stopAccessing(url);
        fundora::platform::UserDefaults::setConfigFolder(settingsDir.path());
    }
    // A click where a person's pointer would first arrive: after a window went away or
    // a button under the pointer vanished, the first press is delivered like any other.
    void press(QQuickItem* item) const {
        ASSERT_NE(item, nullptr);
        QTest::mouseMove(app->window(), item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        driver->click(item);
    }
    void grantAll() {
        for (const char* card : {"libraryCard", "userCard", "applicationsCard"}) {
            QQuickItem* c = driver->find(QString::fromLatin1(card));
            QQuickItem* button = c ? driver->find(QStringLiteral("grantButton"), c) : nullptr;
            ASSERT_NE(button, nullptr) << card;
            press(button);
            ASSERT_TRUE(WindowDriver::waitFor([&] {
                QQuickItem* again = driver->find(QString::fromLatin1(card));
                return !again || !driver->find(QStringLiteral("grantButton"), again);
            }, 5000)) << card;
        }
    }
    // Clicks a place in the sidebar once the sidebar is laid out.
    void choose(const char* place) {
        const QString name = QStringLiteral("place_") + QString::fromLatin1(place);
        QQuickItem* item = nullptr;
        ASSERT_TRUE(WindowDriver::waitFor([&] {
            item = driver->find(name);
            return item && (item->y() > 0 || name == QLatin1String("place_leftovers"));
        }, 5000));
        // Offscreen, a click that lands in the frame where a screen changed is now and then
        // lost with nothing under the pointer but the place (no grab, no popup): a person
        // clicks again, and so does this.
        for (int attempt = 0; attempt < 3; ++attempt) {
            press(item);
            if (WindowDriver::waitFor([&] { return item->property("checked").toBool(); }, 2000)) return;
        }
        ADD_FAILURE() << "the place " << place << " was not chosen";
    }
    // Runs `action`, then waits until the place's model has delivered a search and its
    // list is on screen.
    bool searched(relikto::FindingsModel& model, const char* place, const std::function<void()>& action) {
        int finished = 0;
        auto c = QObject::connect(&model, &relikto::FindingsModel::searchFinished, [&] { ++finished; });
        action();
        const bool done = WindowDriver::waitFor([&] {
            return finished > 0 && !model.isSearching() && !model.isCleaning() && placeItem(place) &&
                   (model.rows()->count() == 0 || driver->find(QStringLiteral("findingsList"), placeItem(place)));
        });
        QObject::disconnect(c);
        if (!done)
            ADD_FAILURE() << place << ": searches " << finished << ", searching " << model.isSearching() << ", rows "
                          << model.rows()->count() << ", place item " << (placeItem(place) != nullptr) << ", current "
                          << app->places().current();
        return done;
    }
    QQuickItem* placeItem(const char* place) const { return driver->find(QString::fromLatin1(place)); }
    // The visible row (category header or finding) showing this name in the place.
    QQuickItem* row(const char* place, const QString& name) const {
        QQuickItem* in = placeItem(place);
        if (!in) return nullptr;
        for (const char* kind : {"categoryRow", "findingRow"})
            for (QQuickItem* r : driver->findAll(QString::fromLatin1(kind), in)) {
                if (!r->isVisible() || !r->parentItem()) continue;
                QQuickItem* label = driver->find(QStringLiteral("rowName"), r);
                if (label && label->property("text").toString() == name) return r;
            }
        return nullptr;
    }
    // The row once the list has laid it out; null when it never shows.
    QQuickItem* shownRow(const char* place, const QString& name) const {
        QQuickItem* r = nullptr;
        WindowDriver::waitFor([&] { return (r = row(place, name)) != nullptr; }, 5000);
        return r;
    }
    void tick(const char* place, const QString& name) {
        QQuickItem* r = nullptr;
        ASSERT_TRUE(WindowDriver::waitFor([&] { return (r = row(place, name)) != nullptr; }, 5000)) << name.toStdString();
        press(driver->find(QStringLiteral("rowContent"), r));
    }
    int checkState(const char* place, const QString& name) const {
        QQuickItem* r = row(place, name);
        return r ? r->property("checkState").toInt() : -1;
    }
    QQuickItem* within(const char* place, const char* name) const {
        QQuickItem* in = placeItem(place);
        return in ? driver->find(QString::fromLatin1(name), in) : nullptr;
    }
    static bool exists(const std::string& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0;
    }

    testsupport::TempDir settingsDir;
    testsupport::MacVolume volume{"ann"};
    std::string trash, musicDb, musicData, build, safari, chat;
    std::unique_ptr<testsupport::ContextGuard> guard;
    std::shared_ptr<ScriptedFolderChooser> chooser =
        std::make_shared<ScriptedFolderChooser>(ScriptedFolderChooser::sameFolder());
    std::unique_ptr<relikto::ReliktoApp> app;
    std::unique_ptr<WindowDriver> driver;
};

}  // namespace

TEST_F(PlacesWindowTest, CleanupTicksACategoryAnItemAndAGroupAndDeletesThem) {
    open();
    // The permission screen comes first, without the places.
    EXPECT_EQ(driver->find(QStringLiteral("placesSidebar")), nullptr);
    grantAll();
    ASSERT_TRUE(WindowDriver::waitFor([&] { return driver->find(QStringLiteral("placesSidebar")) != nullptr; }));
    relikto::CleanupModel& model = app->cleanupModel();
    EXPECT_FALSE(model.hasSearched());  // not shown yet: no search

    ASSERT_TRUE(searched(model, "cleanupPlace", [&] { choose("cleanup"); }));
    EXPECT_EQ(app->places().current(), relikto::PlacesModel::Cleanup);
    EXPECT_EQ(driver->find(QStringLiteral("resultsView")), nullptr);  // the leftovers are not shown

    // One finding of a category: its header shows a partial tick.
    tick("cleanupPlace", "Cache.db");
    ASSERT_TRUE(WindowDriver::waitFor([&] { return checkState("cleanupPlace", "Music Cache") == Qt::PartiallyChecked; }, 5000));
    // A whole category from its header; a group of Xcode.
    tick("cleanupPlace", "Trash");
    tick("cleanupPlace", "Derived Data");
    ASSERT_TRUE(WindowDriver::waitFor([&] { return checkState("cleanupPlace", "Trash") == Qt::Checked; }, 5000));
    ASSERT_TRUE(WindowDriver::waitFor([&] { return checkState("cleanupPlace", "Derived Data") == Qt::Checked; }, 5000));
    QQuickItem* remove = within("cleanupPlace", "deleteFiles");
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->isEnabled());

    bool cleaningShown = false;
    QObject::connect(&model, &relikto::FindingsModel::isCleaningChanged, [&] {
        if (model.isCleaning()) cleaningShown = within("cleanupPlace", "placeCleaning") != nullptr;
    });
    ASSERT_TRUE(searched(model, "cleanupPlace", [&] { press(remove); }));
    EXPECT_TRUE(cleaningShown);
    EXPECT_FALSE(exists(trash));
    EXPECT_FALSE(exists(musicDb));
    EXPECT_TRUE(exists(musicData));  // not ticked
    EXPECT_FALSE(exists(volume.hostHome("Library/Developer/Xcode/DerivedData/App-abc/Build")));
    EXPECT_EQ(within("cleanupPlace", "cleaningFailures"), nullptr);
    EXPECT_TRUE(WindowDriver::waitFor([&] { return row("cleanupPlace", "Trash") == nullptr; }, 5000));
    EXPECT_NE(row("cleanupPlace", "fsCachedData"), nullptr);
}

TEST_F(PlacesWindowTest, WhatCouldNotBeDeletedIsShownWithItsReason) {
    open();
    grantAll();
    relikto::CleanupModel& model = app->cleanupModel();
    ASSERT_TRUE(searched(model, "cleanupPlace", [&] { app->places().setCurrent(relikto::PlacesModel::Cleanup); }));
    tick("cleanupPlace", "Trash");
    ASSERT_EQ(std::remove(trash.c_str()), 0);  // replaced after the scan
    testsupport::writeFile(trash, "new");
    ASSERT_TRUE(searched(model, "cleanupPlace", [&] { press(within("cleanupPlace", "deleteFiles")); }));
    QQuickItem* card = nullptr;
    ASSERT_TRUE(WindowDriver::waitFor([&] { return (card = within("cleanupPlace", "cleaningFailures")) != nullptr; }, 5000));
    QQuickItem* path = driver->find(QStringLiteral("failurePath"), card);
    QQuickItem* reason = driver->find(QStringLiteral("failureReason"), card);
    ASSERT_NE(path, nullptr);
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(path->property("text").toString().toStdString(), volume.home() + "/.Trash/old.txt");
    EXPECT_NE(reason->property("text").toString(), QString());
    EXPECT_TRUE(exists(trash));
    press(driver->find(QStringLiteral("dismissFailures"), card));
    EXPECT_TRUE(WindowDriver::waitFor([&] { return within("cleanupPlace", "cleaningFailures") == nullptr; }, 5000));
}

TEST_F(PlacesWindowTest, CriticalTracesAreConfirmedBeforeTheyGo) {
    open();
    grantAll();
    relikto::PrivacyModel& model = app->privacyModel();
    ASSERT_TRUE(searched(model, "privacyPlace", [&] { choose("privacy"); }));
    // Severity as a word beside its colour.
    QQuickItem* safariRow = shownRow("privacyPlace", "Safari");
    ASSERT_NE(safariRow, nullptr);
    EXPECT_EQ(driver->find(QStringLiteral("severityText"), safariRow)->property("text").toString(), "critical");
    QQuickItem* db = shownRow("privacyPlace", "Database");
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(driver->find(QStringLiteral("rowDetails"), db)->property("text").toString(), "Items: 4 · Visits: 9");

    tick("privacyPlace", "Database");
    QQuickItem* remove = within("privacyPlace", "deleteFiles");
    ASSERT_NE(remove, nullptr);
    QObject* dialog = nullptr;
    auto openDialog = [&] {
        for (QObject* d : placeItem("privacyPlace")->findChildren<QObject*>(QStringLiteral("confirmDialog")))
            if (d->property("opened").toBool()) return dialog = d;
        return dialog = nullptr;
    };
    press(remove);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return openDialog() != nullptr; }, 5000));
    EXPECT_TRUE(model.confirmationText().contains("Safari: Database (Items, Visits)"));
    auto button = [&](const char* name) {
        QQuickItem* content = dialog->property("contentItem").value<QQuickItem*>();
        return driver->find(QString::fromLatin1(name), content);
    };
    // Cancelled: nothing goes.
    press(button("confirmCancel"));
    ASSERT_TRUE(WindowDriver::waitFor([&] { return !dialog->property("visible").toBool(); }, 5000));
    EXPECT_TRUE(model.confirmationText().isEmpty());
    EXPECT_FALSE(model.engine()->isRunning());
    EXPECT_TRUE(exists(safari));

    press(remove);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return openDialog() != nullptr; }, 5000));
    ASSERT_TRUE(searched(model, "privacyPlace", [&] { press(button("confirmDelete")); }));
    EXPECT_FALSE(exists(safari));
    EXPECT_TRUE(exists(chat));
}

TEST_F(PlacesWindowTest, TheLastPlaceIsShownAgainAfterARestart) {
    open();
    grantAll();
    ASSERT_TRUE(searched(app->privacyModel(), "privacyPlace", [&] { choose("privacy"); }));
    close();
    // After a restart the grants are restored, and the privacy place is shown at once and
    // searches on its own.
    open();
    int finished = 0;
    QObject::connect(&app->privacyModel(), &relikto::FindingsModel::searchFinished, [&] { ++finished; });
    EXPECT_TRUE(app->mainModel().isAuthenticated());
    ASSERT_TRUE(WindowDriver::waitFor([&] { return finished > 0 && !app->privacyModel().isSearching(); }));
    EXPECT_EQ(app->places().current(), relikto::PlacesModel::Privacy);
    EXPECT_NE(shownRow("privacyPlace", "Messages Cache"), nullptr);
    EXPECT_EQ(driver->find(QStringLiteral("resultsView")), nullptr);
}

TEST_F(PlacesWindowTest, KeyboardMovesTicksAndFolds) {
    open();
    grantAll();
    relikto::CleanupModel& model = app->cleanupModel();
    ASSERT_TRUE(searched(model, "cleanupPlace", [&] { app->places().setCurrent(relikto::PlacesModel::Cleanup); }));
    QQuickItem* list = within("cleanupPlace", "findingsList");
    ASSERT_NE(list, nullptr);
    list->forceActiveFocus();
    const int rows = model.rows()->count();
    QTest::keyClick(app->window(), Qt::Key_Home);
    QTest::keyClick(app->window(), Qt::Key_Space);  // the first category, whole
    EXPECT_EQ(model.rows()->checkState(0), Qt::Checked);
    QTest::keyClick(app->window(), Qt::Key_Left);  // folded
    EXPECT_LT(model.rows()->count(), rows);
    QTest::keyClick(app->window(), Qt::Key_Right);
    EXPECT_EQ(model.rows()->count(), rows);
    QTest::keyClick(app->window(), Qt::Key_Down);
    QTest::keyClick(app->window(), Qt::Key_Space);  // its first finding: unticked again
    EXPECT_EQ(model.rows()->checkState(0), Qt::PartiallyChecked);
}

// A screen reader meets a list's rows in the order they are drawn: the rows of a
// category unfolded again (their delegates made after every other row's) come right
// below their category, not at the end of the list's children.
TEST_F(PlacesWindowTest, AScreenReaderMeetsUnfoldedRowsWhereTheyAreDrawn) {
    open();
    grantAll();
    relikto::CleanupModel& model = app->cleanupModel();
    ASSERT_TRUE(searched(model, "cleanupPlace", [&] { app->places().setCurrent(relikto::PlacesModel::Cleanup); }));
    QQuickItem* list = within("cleanupPlace", "findingsList");
    ASSERT_NE(list, nullptr);
    list->forceActiveFocus();
    const int rows = model.rows()->count();
    QTest::keyClick(app->window(), Qt::Key_Home);
    QTest::keyClick(app->window(), Qt::Key_Left);  // the first category folded
    ASSERT_LT(model.rows()->count(), rows);
    QTest::keyClick(app->window(), Qt::Key_Right);  // and unfolded: its rows made anew
    ASSERT_EQ(model.rows()->count(), rows);

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(iface, nullptr);
    auto shownRows = [&] {
        std::vector<QQuickItem*> out;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* kid = iface->child(i);
            auto* item = kid ? qobject_cast<QQuickItem*>(kid->object()) : nullptr;
            if (item && item->isVisible() && kid->role() == QAccessible::CheckBox) out.push_back(item);
        }
        return out;
    };
    ASSERT_TRUE(WindowDriver::waitFor([&] { return static_cast<int>(shownRows().size()) == rows; }, 5000))
        << shownRows().size() << " of " << rows << " rows in the tree";
    QQuickItem* content = list->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(content, nullptr);
    const std::vector<QQuickItem*> inTree = shownRows();
    for (std::size_t i = 1; i < inTree.size(); ++i)
        EXPECT_LT(inTree[i - 1]->mapToItem(content, QPointF()).y(), inTree[i]->mapToItem(content, QPointF()).y())
            << "child " << i << " (" << QAccessible::queryAccessibleInterface(inTree[i])->text(QAccessible::Name).toStdString()
            << ") is drawn above the child before it";
}

// The focus is always on a control that shows, the current row always in view, and the
// question's focused "Cancel" takes Return.
TEST_F(PlacesWindowTest, TheFocusStaysOnAShownControlAndTheCurrentRowInView) {
    open();
    // The focus is on a shown control: the item, or the list whose current row it is.
    auto focusShown = [&] {
        QQuickItem* item = app->window()->activeFocusItem();
        QQuickItem* control = item;
        while (control && !control->activeFocusOnTab()) control = control->parentItem();
        return item && item->isVisible() && control && control->isVisible();
    };
    auto focusName = [&] {
        QQuickItem* item = app->window()->activeFocusItem();
        return item ? (item->objectName() + QLatin1Char(' ') + QString::fromLatin1(item->metaObject()->className())).toStdString()
                    : std::string("nothing");
    };
    // After a grant (its button goes away): on the next card's button.
    QQuickItem* first = driver->find(QStringLiteral("grantButton"), driver->find(QStringLiteral("libraryCard")));
    ASSERT_NE(first, nullptr);
    first->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(app->window(), Qt::Key_Return);
    ASSERT_TRUE(WindowDriver::waitFor([&] {
        QQuickItem* item = app->window()->activeFocusItem();
        return item && item->objectName() == QLatin1String("grantButton") && item != first && focusShown();
    }, 5000)) << focusName();
    for (const char* card : {"userCard", "applicationsCard"}) {
        press(driver->find(QStringLiteral("grantButton"), driver->find(QString::fromLatin1(card))));
        ASSERT_TRUE(WindowDriver::waitFor([&] {
            QQuickItem* again = driver->find(QString::fromLatin1(card));
            return !again || !driver->find(QStringLiteral("grantButton"), again);
        }, 5000)) << card;
    }

    // A place chosen with the pointer: still on a shown control.
    relikto::CleanupModel& cleanup = app->cleanupModel();
    ASSERT_TRUE(searched(cleanup, "cleanupPlace", [&] { choose("cleanup"); }));
    ASSERT_TRUE(WindowDriver::waitFor(focusShown, 5000)) << focusName();
    QQuickItem* list = within("cleanupPlace", "findingsList");
    ASSERT_NE(list, nullptr);
    list->forceActiveFocus();

    // Rows taller than the list holds (the largest font): Down keeps the current one in view.
    QFont font = QGuiApplication::font();
    const QFont before = font;
    font.setPointSizeF(30);
    QGuiApplication::setFont(font);
    for (int pass = 0; pass < 8; ++pass) driver->grab();
    for (int i = 0; i < 30; ++i) QTest::keyClick(app->window(), Qt::Key_Down);
    for (int pass = 0; pass < 4; ++pass) driver->grab();
    QQuickItem* current = list->property("currentItem").value<QQuickItem*>();
    ASSERT_NE(current, nullptr);
    EXPECT_GT(list->property("currentIndex").toInt(), 2);
    const QRectF shown = list->mapRectFromItem(current, QRectF(0, 0, current->width(), current->height()));
    EXPECT_GE(shown.top(), -0.5);
    EXPECT_LE(shown.bottom(), list->height() + 0.5);
    QGuiApplication::setFont(before);

    // Privacy: the question's "Cancel" has the focus and Return presses it; the rows have
    // the focus again after.
    relikto::PrivacyModel& privacy = app->privacyModel();
    ASSERT_TRUE(searched(privacy, "privacyPlace", [&] { choose("privacy"); }));
    tick("privacyPlace", "Database");
    QObject* dialog = nullptr;
    press(within("privacyPlace", "deleteFiles"));
    ASSERT_TRUE(WindowDriver::waitFor([&] {
        for (QObject* d : placeItem("privacyPlace")->findChildren<QObject*>(QStringLiteral("confirmDialog")))
            if (d->property("opened").toBool()) return (dialog = d) != nullptr;
        return false;
    }, 5000));
    ASSERT_TRUE(WindowDriver::waitFor([&] {
        QQuickItem* item = app->window()->activeFocusItem();
        return item && item->objectName() == QLatin1String("confirmCancel");
    }, 5000));
    QTest::keyClick(app->window(), Qt::Key_Return);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return !dialog->property("visible").toBool(); }, 5000));
    EXPECT_TRUE(exists(safari));
    EXPECT_TRUE(WindowDriver::waitFor(focusShown, 5000));
}

// Ctrl+A and Ctrl+Shift+A tick and untick the rows of the place shown, never another
// place's rows left behind it.
TEST_F(PlacesWindowTest, SelectAllKeysActOnThePlaceShownOnly) {
    volume.libraryFolder("Caches/com.gone.Thing", 100);
    testsupport::MacVolume::setModified(volume.hostHome("Library/Caches/com.gone.Thing"), 1'600'000'000);
    open();
    grantAll();
    relikto::LeftoversModel& leftovers = app->leftovers();
    ASSERT_TRUE(WindowDriver::waitFor([&] { return !leftovers.isSearching() && !leftovers.allResults().empty(); }));
    relikto::CleanupModel& cleanup = app->cleanupModel();
    ASSERT_TRUE(searched(cleanup, "cleanupPlace", [&] { choose("cleanup"); }));

    QTest::keyClick(app->window(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return cleanup.hasSelection(); }, 5000)) << "Ctrl+A ticks Cleanup's rows";
    EXPECT_FALSE(leftovers.hasSelection()) << "and not the leftovers behind it";
    QTest::keyClick(app->window(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return !cleanup.hasSelection(); }, 5000));

    choose("leftovers");
    ASSERT_TRUE(WindowDriver::waitFor([&] { return driver->find(QStringLiteral("resultsView")) != nullptr; }, 5000));
    QTest::keyClick(app->window(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return leftovers.hasSelection(); }, 5000));
    EXPECT_FALSE(cleanup.hasSelection()) << "Cleanup, no longer shown, keeps its own ticks";
}
