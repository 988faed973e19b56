// The window laid out as people set up their desktops: the two screen sizes it must fit
// (800 x 760 and 1366 x 768) at the desktop's font at 100 %, 150 % and 200 %, in every
// place, light and dark. Nothing may leave the window, be drawn over another text or
// control, or spill out of its box; every text must stand out from what is behind it
// (WCAG 2.2 AA). The kit's named colours are checked pair by pair from their own
// definition, so a colour put back wrong fails here before any screen shows it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAccessible>
#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest/QTest>
#include <memory>

#include "SceneLayout.h"
#include "app/Appearance.h"
#include "app/ReliktoApp.h"
#include "app/models/MainModel.h"
#include "app/models/leftovers/LeftoversModel.h"
#include "app/models/cleanup/CleanupModel.h"
#include "app/models/places/PlacesModel.h"
#include "app/models/privacy/PrivacyModel.h"
#include "app/tools/WindowDriver.h"
#include "fundora/grants/SecureFolders.h"
#include "fundora/settings/UserDefaults.h"
#include "support/BrowserTraces.h"
#include "support/CleanupFolders.h"
#include "support/LinuxHome.h"
#include "support/MacVolume.h"
#include "support/ModelFixture.h"

QGuiApplication& application();  // WindowTest.cpp

namespace {

using relikto::ScriptedFolderChooser;
using relikto::WindowDriver;
using testsupport::CleanupFolder;

// ---- the kit's colours, pair by pair ---------------------------------------------------

// VsColors as the window has it, in one scheme.
class KitColours {
public:
    explicit KitColours(bool dark) {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Relikto\nQtObject { property var kit: VsColors }", QUrl());
        holder.reset(component.create());
        if (!holder) ADD_FAILURE() << component.errorString().toStdString();
        else if ((kit = holder->property("kit").value<QObject*>()))
            kit->setProperty("dark", dark);
        else
            ADD_FAILURE() << "VsColors is not there";
    }
    QColor operator()(const char* name) const {
        const QVariant v = kit ? kit->property(name) : QVariant();
        if (!v.isValid()) ADD_FAILURE() << "VsColors has no " << name;
        return v.value<QColor>();
    }
    // One of its functions, e.g. severityText(2).
    QColor call(const char* function, int argument) const {
        QVariant result;
        if (!kit || !QMetaObject::invokeMethod(kit, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, argument)))
            ADD_FAILURE() << "VsColors." << function << " cannot be called";
        return result.value<QColor>();
    }

private:
    // The application first: an engine made before it does not work.
    bool applicationMade_ = (application(), true);
    QQmlEngine engine;
    std::unique_ptr<QObject> holder;
    QObject* kit = nullptr;
};

struct Pair {
    const char* front;
    const char* back;
    double needed;  // 4.5 for text, 3 for control boundaries, the focus mark and symbols that carry meaning
};
const char* const kBackgrounds[] = {"background", "card", "toolbar", "categoryRow"};
const char* const kTexts[] = {"primaryText", "secondaryText", "caution", "failure", "link"};
const Pair kOtherPairs[] = {
    {"onFill", "prominent", 4.5},     {"onFill", "destructive", 4.5}, {"onFill", "selection", 4.5},
    {"primaryText", "field", 4.5},    {"fieldBorder", "background", 3}, {"fieldBorder", "toolbar", 3},
    {"fieldBorder", "card", 3},       {"buttonBorder", "background", 3}, {"buttonBorder", "toolbar", 3},
    {"buttonBorder", "card", 3},      {"focus", "background", 3},    {"focus", "toolbar", 3},
    {"focus", "card", 3},             {"focus", "categoryRow", 3},   {"focus", "sidebarSelection", 3},
    {"accent", "background", 3},      {"accent", "categoryRow", 3},  {"activity", "background", 3},
    {"activity", "card", 3},          {"primaryText", "button", 4.5},
    // The chosen place in the sidebar holds its name and its total.
    {"primaryText", "sidebarSelection", 4.5}, {"secondaryText", "sidebarSelection", 4.5},
};

class KitColourTest : public ::testing::TestWithParam<bool> {};

TEST_P(KitColourTest, EveryTextAndBoundaryStandsOutFromItsBackground) {
    const KitColours kit(GetParam());
    auto check = [&](const char* front, const char* back, QColor f, QColor b, double needed) {
        const double ratio = testsupport::contrastRatio(testsupport::over(f, b), b);
        EXPECT_GE(ratio, needed) << front << " " << f.name().toStdString() << " on " << back << " "
                                 << b.name().toStdString();
    };
    for (const char* text : kTexts)
        for (const char* back : kBackgrounds) check(text, back, kit(text), kit(back), 4.5);
    for (const Pair& p : kOtherPairs) check(p.front, p.back, kit(p.front), kit(p.back), p.needed);
    // A severity badge: its word on its faint fill, over each background a row can have.
    for (int severity = 0; severity < 4; ++severity)
        for (const char* back : {"background", "card", "categoryRow"}) {
            const QColor fill = testsupport::over(kit.call("severityFill", severity), kit(back));
            check("severityText", back, kit.call("severityText", severity), fill, 4.5);
        }
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, KitColourTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Dark" : "Light"); });

// No colour is written outside the kit's table: a literal elsewhere would escape the
// check above.
TEST(KitColourSourceTest, NoScreenWritesItsOwnColour) {
    application();
    const QRegularExpression literal(QStringLiteral("\"#[0-9a-fA-F]{3,8}\"|Qt\\.rgba?\\(|Qt\\.(lighter|darker)\\("));
    int files = 0;
    for (QDirIterator it(QStringLiteral(":/Relikto"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        ++files;
        if (path.endsWith(QLatin1String("/VsColors.qml"))) continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        int line = 0;
        for (const QByteArray& text : file.readAll().split('\n')) {
            ++line;
            const QString s = QString::fromUtf8(text);
            // Pressed and hovered fills darken the kit's own colour; they carry no text of their own.
            if (s.contains(QLatin1String("pressed ?")) || s.contains(QLatin1String("hovered ?")) ||
                s.contains(QLatin1String("control.down")))
                continue;
            EXPECT_FALSE(literal.match(s).hasMatch()) << path.toStdString() << ":" << line << ": " << s.trimmed().toStdString();
        }
    }
    EXPECT_GT(files, 20);
}

// ---- the window at every size ------------------------------------------------------------

class WindowLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        fundora::platform::UserDefaults::setConfigFolder(settingsDir.path());
        originalFont = QGuiApplication::font();
        // Leftovers (one changed just now: a caution), cleanup categories, a critical trace.
        testsupport::AppSpec editor{"/Applications/Editor.app", "com.example.Editor", "2.0"};
        volume.app(editor);
        volume.libraryFolder("Containers/com.example.OldEditor/Data/Documents", 300000);
        volume.libraryFolder("Caches/com.hnc.Discord", 900000);
        volume.libraryFolder("Caches/org.videolan.vlc.with.a.rather.long.identifier.that.goes.on", 50000);
        for (const char* quiet : {"Containers/com.example.OldEditor",
                                  "Caches/org.videolan.vlc.with.a.rather.long.identifier.that.goes.on"})
            testsupport::backdate(volume.hostHome(std::string("Library/") + quiet), 100 * 24 * 3600);
        testsupport::put(volume, CleanupFolder::trash, "old.txt", 27);
        testsupport::put(volume, CleanupFolder::musicCache, "Cache.db", 40);
        testsupport::derivedDataProject(volume, "App-abc", true, 39);
        testsupport::traceDatabase(volume.hostHome("Library/Safari/History.db"), testsupport::TraceDb::safariHistory,
                                   {{"history_items", 4}, {"history_visits", 9}});
    }
    void TearDown() override {
        QGuiApplication::setFont(originalFont);
        driver.reset();
        app.reset();
        for (const auto& url : fundora::SecureFolders::accessedUrls()) fundora::SecureFolders::stopAccessing(url);
        fundora::platform::UserDefaults::setConfigFolder("");
    }

    void open(bool dark) {
        auto context = home ? home->context() : volume.context();
        if (!home) context.macVersion = {14, 0, 0};
        context.bundleIdentifier = relikto::ReliktoApp::kBundleIdentifier;
        guard = std::make_unique<testsupport::ContextGuard>(context);
        app = std::make_unique<relikto::ReliktoApp>();
        fundora::platform::installFolderChooser(chooser);
        app->appearance().force(dark);
        ASSERT_TRUE(app->load());
        driver = std::make_unique<WindowDriver>(app->window());
    }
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
    // Shows a place and waits for its first search to be on screen.
    void show(int place) {
        app->places().setCurrent(place);
        ASSERT_TRUE(WindowDriver::waitFor([&] {
            if (place == relikto::PlacesModel::Leftovers)
                return !app->leftovers().isSearching() && driver->find(QStringLiteral("resultsView")) != nullptr;
            relikto::FindingsModel& model = place == relikto::PlacesModel::Cleanup
                                                ? static_cast<relikto::FindingsModel&>(app->cleanupModel())
                                                : static_cast<relikto::FindingsModel&>(app->privacyModel());
            return model.hasSearched() && !model.isSearching() &&
                   driver->find(place == relikto::PlacesModel::Cleanup ? QStringLiteral("cleanupPlace")
                                                                       : QStringLiteral("privacyPlace"));
        })) << place;
    }
    // The window at this size (or its minimum, where that is larger) and desktop font.
    void layOut(QSize size, double points) {
        QFont font = QGuiApplication::font();
        font.setPointSizeF(points);
        QGuiApplication::setFont(font);
        QQuickWindow* window = app->window();
        window->resize(size.expandedTo(window->minimumSize()));
        WindowDriver::waitFor([&] { return window->size() == size.expandedTo(window->minimumSize()); }, 2000);
        // Lets the layouts settle: a wrapped text's height is known only once it has its
        // width, and each step shows in the next frame.
        for (int pass = 0; pass < 8; ++pass) driver->grab();
    }
    // Everything wrong at the current layout, each line naming where.
    QStringList faults(const QString& where, bool contrast) {
        const testsupport::SceneFaults found = testsupport::inspect(app->window());
        // RELIKTO_LAYOUT_SHOTS=DIR keeps what was read, to look at.
        if (const QByteArray dir = qgetenv("RELIKTO_LAYOUT_SHOTS"); !dir.isEmpty())
            driver->save(QString::fromUtf8(dir) + QLatin1Char('/') +
                             QString(where).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-")) +
                             QStringLiteral(".png"),
                         false);
        QStringList all;
        for (const QString& f : found.layout) all << where + QStringLiteral(": ") + f;
        if (contrast)
            for (const QString& f : found.contrast) all << where + QStringLiteral(": ") + f;
        return all;
    }
    // Every place at every size and font; the contrast at the designed font size.
    void everyPlaceAtEverySize(const QString& scheme) {
        QStringList all;
        const QSize sizes[] = {{800, 760}, {1366, 768}};
        const double fonts[] = {10, 15, 20};
        for (int place : {relikto::PlacesModel::Leftovers, relikto::PlacesModel::Cleanup, relikto::PlacesModel::Privacy}) {
            show(place);
            for (QSize size : sizes)
                for (double points : fonts) {
                    layOut(size, points);
                    all << faults(QStringLiteral("%1 place %2 at %3x%4, %5 pt")
                                      .arg(scheme).arg(place).arg(size.width()).arg(size.height()).arg(points),
                                  points == 10);
                }
        }
        layOut({800, 760}, 10);
        EXPECT_TRUE(all.isEmpty()) << all.join(QLatin1Char('\n')).toStdString();
    }

    testsupport::TempDir settingsDir;
    testsupport::MacVolume volume{"ann"};
    // When set, the window opens on this computer with this home instead of the volume.
    std::unique_ptr<testsupport::LinuxHome> home;
    QFont originalFont;
    std::unique_ptr<testsupport::ContextGuard> guard;
    std::shared_ptr<ScriptedFolderChooser> chooser =
        std::make_shared<ScriptedFolderChooser>(ScriptedFolderChooser::sameFolder());
    std::unique_ptr<relikto::ReliktoApp> app;
    std::unique_ptr<WindowDriver> driver;
};

TEST_F(WindowLayoutTest, ThePermissionCardsFitEverySizeAndFont) {
    open(false);
    QStringList all;
    for (QSize size : {QSize(800, 760), QSize(1366, 768)})
        for (double points : {10.0, 15.0, 20.0}) {
            layOut(size, points);
            all << faults(QStringLiteral("permissions at %1x%2, %3 pt").arg(size.width()).arg(size.height()).arg(points),
                          points == 10);
        }
    EXPECT_TRUE(all.isEmpty()) << all.join(QLatin1Char('\n')).toStdString();
}

TEST_F(WindowLayoutTest, EveryPlaceFitsEverySizeAndFontInLight) {
    open(false);
    grantAll();
    show(relikto::PlacesModel::Leftovers);
    // "Select All" leaves the cautioned row and says so below the rows.
    ASSERT_TRUE(WindowDriver::waitFor([&] { return driver->find(QStringLiteral("selectAll")) != nullptr; }));
    press(driver->find(QStringLiteral("selectAll")));
    ASSERT_TRUE(WindowDriver::waitFor([&] { return driver->find(QStringLiteral("cautionedLeftUnticked")) != nullptr; }, 5000));
    everyPlaceAtEverySize(QStringLiteral("light"));
}

TEST_F(WindowLayoutTest, EveryPlaceFitsEverySizeAndFontInDark) {
    open(true);
    grantAll();
    show(relikto::PlacesModel::Leftovers);
    everyPlaceAtEverySize(QStringLiteral("dark"));
}

// The questions before deleting, at the largest font in the smallest window.
TEST_F(WindowLayoutTest, TheQuestionsFitAtTheLargestFont) {
    open(false);
    grantAll();
    show(relikto::PlacesModel::Leftovers);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return driver->find(QStringLiteral("selectAll")) != nullptr; }));
    press(driver->find(QStringLiteral("selectAll")));
    for (double points : {10.0, 20.0}) {
        layOut({800, 760}, points);
        QQuickItem* list = driver->find(QStringLiteral("resultList"));
        ASSERT_NE(list, nullptr);
        list->forceActiveFocus();
        QTest::keyClick(app->window(), Qt::Key_Delete);
        QObject* question = driver->object(QStringLiteral("deleteConfirmation"));
        ASSERT_TRUE(WindowDriver::waitFor([&] { return question && question->property("opened").toBool(); }, 5000));
        for (int pass = 0; pass < 3; ++pass) driver->grab();
        const QStringList all = faults(QStringLiteral("the Delete key's question at %1 pt").arg(points), true);
        EXPECT_TRUE(all.isEmpty()) << all.join(QLatin1Char('\n')).toStdString();
        QTest::keyClick(app->window(), Qt::Key_Escape);
        ASSERT_TRUE(WindowDriver::waitFor([&] { return !question->property("visible").toBool(); }, 5000));
    }
}

// This computer's cleanup place: a cached application's caution on its finding row and
// the profile a running browser holds, said on its category, fit every size and font.
TEST_F(WindowLayoutTest, ThisComputersCautionsAndSkippedProfilesFit) {
    home = std::make_unique<testsupport::LinuxHome>();
    home->thumbnail("large", 9, 90);
    home->firefoxCache("cd.running", "cache2", 50);
    home->firefoxLock("cd.running", ::getpid());
    home->app(home->systemDir(), "org.example.Music");
    testsupport::writeFile(home->appData("org.example.Music") + "/cache/song.ogg", std::string(900, 'm'));
    open(false);
    show(relikto::PlacesModel::Cleanup);
    app->cleanupModel().setAllSelected(true);  // leaves the cautioned cache, and says so below the rows
    QStringList all;
    for (QSize size : {QSize(800, 760), QSize(1366, 768)})
        for (double points : {10.0, 15.0, 20.0}) {
            layOut(size, points);
            for (const char* said : {"rowCaution", "rowSkipped", "cautionedLeftUnticked"}) {
                QQuickItem* text = nullptr;
                for (QQuickItem* t : driver->findAll(QString::fromLatin1(said)))
                    if (t->isVisible()) text = t;
                EXPECT_NE(text, nullptr) << said;
            }
            all << faults(QStringLiteral("this computer's cleanup at %1x%2, %3 pt")
                              .arg(size.width()).arg(size.height()).arg(points),
                          points == 10);
        }
    layOut({800, 760}, 10);
    EXPECT_TRUE(all.isEmpty()) << all.join(QLatin1Char('\n')).toStdString();

    // A screen reader hears them with the row.
    QStringList heard;
    for (const char* kind : {"categoryRow", "findingRow"})
        for (QQuickItem* row : driver->findAll(QString::fromLatin1(kind)))
            if (QAccessibleInterface* a = row->isVisible() ? QAccessible::queryAccessibleInterface(row) : nullptr)
                heard << a->text(QAccessible::Description);
    const QString everything = heard.join(QLatin1Char('|'));
    EXPECT_TRUE(everything.contains(QStringLiteral("May hold offline content such as downloaded music")))
        << everything.toStdString();
    EXPECT_TRUE(everything.contains(QStringLiteral("Skipped: Firefox: profile cd.running is in use"))) << everything.toStdString();
}

}  // namespace
