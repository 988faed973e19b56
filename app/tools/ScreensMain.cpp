// relikto-screens: renders the application's screens offscreen to PNG files, on the
// real models, for a Mac volume that is a scratch copy (it grants folders, writes the
// Full Disk Access marker and deletes remnants).
//
//   relikto-screens --root DIR --home /Users/NAME --out DIR [--only results] [--font-points PT]
//   relikto-screens --this-computer --home DIR --out DIR --only results
//   relikto-screens --root DIR --out DIR --only start
//
// Every screen: permissions, wrong-folder alert, the folder dialog, searching, results
// (light and dark), "Select All" leaving a cautioned row, no filter results, cleaning,
// what a cleaning run could not delete, no results; then the cleanup place (searching,
// results light and dark, after a run that could not delete everything) and the privacy
// place (light, dark, the question before critical traces go). With --only results:
// grants what is missing and renders the results screen alone; with --only start, the
// start choice (the mounted Mac disks, the volume at --root remembered). --font-points
// stands for the desktop's font size (10 is the size the window is drawn for; 15 is 150 %);
// QT_SCALE_FACTOR zooms the whole window. Prints each file it writes.
#include <QCommandLineParser>
#include <QDir>
#include <QFont>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "app/Appearance.h"
#include "app/ReliktoApp.h"
#include "app/StartChoiceWindow.h"
#include "app/models/StartChoiceModel.h"
#include "fundora/settings/UserDefaults.h"
#include "app/VolumeOptions.h"
#include "app/models/FolderChooserBridge.h"
#include "app/models/MainModel.h"
#include "app/models/leftovers/LeftoversModel.h"
#include "app/models/cleanup/CleanupModel.h"
#include "app/models/places/PlacesModel.h"
#include "app/models/privacy/PrivacyModel.h"
#include "app/tools/WindowDriver.h"
#include "purgora/engine/DiskCleaner.h"
#include "fundora/Directory.h"
#include "fundora/access/Permissions.h"
#include "fundora/platform/ProcessContext.h"

Q_IMPORT_QML_PLUGIN(ReliktoPlugin)

namespace {

using relikto::WindowDriver;

class Screens {
public:
    explicit Screens(QString out) : out_(std::move(out)) {}

    bool shoot(const WindowDriver& driver, const QString& name, bool settle = true) {
        const QString path = QDir(out_).filePath(name + QStringLiteral(".png"));
        if (!driver.save(path, settle)) {
            std::fprintf(stderr, "relikto-screens: could not write %s\n", qPrintable(path));
            failed_ = true;
            return false;
        }
        std::printf("%s\n", qPrintable(path));
        std::fflush(stdout);
        return true;
    }
    bool failed() const { return failed_; }
    void fail(const char* what) {
        std::fprintf(stderr, "relikto-screens: %s\n", what);
        failed_ = true;
    }

private:
    QString out_;
    bool failed_ = false;
};

using Chooser = std::shared_ptr<relikto::ScriptedFolderChooser>;

// The window on the real models, with the scripted chooser in place of the folder dialog.
std::unique_ptr<relikto::ReliktoApp> openWindow(const Chooser& chooser) {
    auto app = std::make_unique<relikto::ReliktoApp>();
    fundora::platform::installFolderChooser(chooser);
    app->appearance().force(false);
    if (!app->load()) return nullptr;
    return app;
}

void grantMissing(relikto::ReliktoApp& app) {
    auto* permissions = app.mainModel().permissions();
    for (auto* folder : {permissions->library(), permissions->user(), permissions->applications()}) {
        if (folder->isAuthenticated()) continue;
        folder->requestGrant();
        WindowDriver::waitFor([folder] { return folder->isAuthenticated(); }, 5000);
    }
}

// The permission screen before any grant, and its wrong-folder alert.
void permissionScreens(Screens& screens, const Chooser& chooser) {
    auto app = openWindow(chooser);
    if (!app) return screens.fail("the window did not load");
    WindowDriver driver(app->window());
    screens.shoot(driver, QStringLiteral("permissions"));
    chooser->setAnswer(relikto::ScriptedFolderChooser::parentFolder());
    QQuickItem* card = driver.find(QStringLiteral("libraryCard"));
    QQuickItem* button = card ? driver.find(QStringLiteral("grantButton"), card) : nullptr;
    if (!button) return screens.fail("no grant button on the Library card");
    driver.click(button);
    QObject* alert = nullptr;
    WindowDriver::waitFor([&] {
        for (QObject* a : card->findChildren<QObject*>(QStringLiteral("wrongFolderAlert")))
            if (a->property("opened").toBool()) alert = a;
        return alert != nullptr;
    }, 5000);
    if (!alert) return screens.fail("the wrong-folder alert did not open");
    screens.shoot(driver, QStringLiteral("wrong-folder"));
    QMetaObject::invokeMethod(alert, "close");
    chooser->setAnswer(relikto::ScriptedFolderChooser::sameFolder());

    // The window's own folder dialog at the Applications folder: volume paths, bundles
    // shown as applications.
    fundora::platform::installFolderChooser(
        std::shared_ptr<fundora::platform::IFolderChooser>(&app->folderChooser(), [](auto*) {}));
    app->mainModel().permissions()->applications()->requestGrant();
    if (!WindowDriver::waitFor([&] { return driver.find(QStringLiteral("folderEntry")) != nullptr; }, 5000))
        return screens.fail("the folder dialog did not open");
    WindowDriver::waitFor([] { return false; }, 300);  // the dialog's opening transition
    screens.shoot(driver, QStringLiteral("folder-dialog"));
    app->folderChooser().cancel();
    fundora::platform::installFolderChooser(chooser);
}

// A Mac whose user granted Full Disk Access has Safari's protected files readable.
void markFullDiskAccess() {
    if (fundora::Permissions::fullDiskAccessStatus() == fundora::FullDiskAuthStatus::authorized) return;
    const auto context = fundora::platform::current();
    const QString marker =
        QString::fromStdString(context->hostPath(fundora::Permissions::homeDirectory() + "Library/Safari/Bookmarks.plist"));
    QDir().mkpath(QFileInfo(marker).path());
    QFile file(marker);
    if (file.open(QIODevice::WriteOnly)) file.write("<plist version=\"1.0\"><dict/></plist>\n");
}

void scanScreens(Screens& screens, const Chooser& chooser, bool onlyResults) {
    auto app = openWindow(chooser);
    if (!app) return screens.fail("the window did not load");
    WindowDriver driver(app->window());
    relikto::LeftoversModel& model = app->leftovers();

    // The searching screen exists only while the engine works: render it the moment it shows.
    bool searchingShot = onlyResults;
    QObject::connect(&model, &relikto::LeftoversModel::isSearchingChanged, [&] {
        if (searchingShot || !model.isSearching()) return;
        searchingShot = true;
        screens.shoot(driver, QStringLiteral("searching"), false);
    });
    // And once it says how far it is (the first counts of the search).
    bool countsShot = onlyResults;
    QObject::connect(&model, &relikto::PlaceModel::searchCountsChanged, [&] {
        if (countsShot || !model.isSearching() || model.searchFound() == 0) return;
        countsShot = true;
        screens.shoot(driver, QStringLiteral("searching-counts"), false);
    });
    bool cleaningShot = onlyResults;
    QObject::connect(&model, &relikto::LeftoversModel::fileChanged, [&] {
        if (cleaningShot || model.file().isEmpty()) return;
        cleaningShot = true;
        screens.shoot(driver, QStringLiteral("cleaning"), false);
    });

    int searches = 0;
    QObject::connect(&model, &relikto::LeftoversModel::searchFinished, [&] { ++searches; });
    grantMissing(*app);
    if (!WindowDriver::waitFor([&] { return searches > 0 && !model.isSearching(); }))
        return screens.fail("the search did not finish");
    screens.shoot(driver, QStringLiteral("results"));
    if (onlyResults) return;

    // Dark, with the two largest rows ticked.
    for (int row = 0; row < 2 && row < model.results()->count(); ++row) model.toggleSelectionAt(row);
    // Let the marks' change animation end before rendering.
    WindowDriver::waitFor([] { return false; }, 400);
    app->appearance().force(true);
    screens.shoot(driver, QStringLiteral("results-dark"));
    app->appearance().force(false);

    QQuickItem* content = driver.find(QStringLiteral("contentView"));
    content->setProperty("searchText", QStringLiteral("no such remnant"));
    screens.shoot(driver, QStringLiteral("no-filter-results"));
    content->setProperty("searchText", QString());

    // "Select All" leaves the rows with a caution, and the footer says so.
    model.setAllSelected(false);
    model.setAllSelected(true);
    WindowDriver::waitFor([] { return false; }, 400);
    screens.shoot(driver, QStringLiteral("select-all"));
    auto tickEverything = [&] {
        for (const auto& row : model.allResults())
            if (!row->isSelected()) model.toggleSelection(*row);
    };
    tickEverything();
    // Every row ticked, stopped after the first entry: the worker asks the window's Stop through the main
    // thread from its progress clock, so the run ends exactly there.
    bool stopAsked = false;
    const auto realClock = model.cleaner()->clock;
    model.cleaner()->clock = [&model, &stopAsked] {
        if (!stopAsked) {
            stopAsked = true;
            QMetaObject::invokeMethod(&model, [&model] { model.stop(); }, Qt::BlockingQueuedConnection);
        }
        return 0.0;
    };
    int before = searches;
    model.startCleaning();
    if (!WindowDriver::waitFor([&] { return searches > before && !model.isSearching() && !model.isCleaning(); }))
        return screens.fail("the stopped cleaning run did not finish");
    model.cleaner()->clock = realClock;
    screens.shoot(driver, QStringLiteral("cleaning-stopped"));
    model.dismissCleaningFailures();
    // Every row ticked; the first folder replaced after the scan is left in place, and
    // the run names it afterwards.
    tickEverything();
    const QString replaced = QString::fromStdString(model.results()->rows().front()->item()->url->url.path);
    QDir home(replaced);  // <home>/Library/Containers/<name>: the original waits hidden in the home
    for (int up = 0; up < 3; ++up) home.cdUp();
    const QString kept = home.filePath(QStringLiteral(".replaced-") + QFileInfo(replaced).fileName());
    QDir().rename(replaced, kept);
    QDir().mkpath(replaced + QStringLiteral("/Data"));
    before = searches;
    model.startCleaning();
    if (!WindowDriver::waitFor([&] { return searches > before && !model.isSearching() && !model.isCleaning(); }))
        return screens.fail("the cleaning run did not finish");
    screens.shoot(driver, QStringLiteral("cleaning-failures"));
    model.dismissCleaningFailures();
    QDir(kept).removeRecursively();
    tickEverything();
    before = searches;
    model.startCleaning();
    if (!WindowDriver::waitFor([&] { return searches > before && !model.isSearching() && !model.isCleaning(); }))
        return screens.fail("the cleaning run did not finish");
    screens.shoot(driver, QStringLiteral("no-results"));
    if (!searchingShot) screens.fail("the searching screen was never shown");
    if (!cleaningShot) screens.fail("the cleaning screen was never shown");
}

// Ticks the first finding of the section whose symbol is `symbol`, or its whole category.
bool tickSection(relikto::FindingsModel& model, const QString& symbol, bool whole) {
    const auto& sections = model.rows()->sections();
    for (std::size_t s = 0; s < sections.size(); ++s) {
        if (sections[s].symbol != symbol) continue;
        model.toggleRow(model.rows()->rowOf(static_cast<int>(s), whole ? -1 : 0));
        return true;
    }
    return false;
}

// Waits for the search a change leads to (directly, or after a cleaning run).
bool searchAfter(relikto::FindingsModel& model, const std::function<void()>& action) {
    int finished = 0;
    auto connection = QObject::connect(&model, &relikto::FindingsModel::searchFinished, [&] { ++finished; });
    action();
    const bool done = WindowDriver::waitFor([&] { return finished > 0 && !model.isSearching() && !model.isCleaning(); });
    QObject::disconnect(connection);
    return done;
}

// The cleanup and privacy places: searching, results (light and dark), a cleaning run
// that could not delete everything, and the question before critical traces go.
void placeScreens(Screens& screens, const Chooser& chooser) {
    auto app = openWindow(chooser);
    if (!app) return screens.fail("the window did not load");
    WindowDriver driver(app->window());
    grantMissing(*app);
    relikto::CleanupModel& cleanup = app->cleanupModel();
    relikto::PrivacyModel& privacy = app->privacyModel();

    bool searchingShot = false;
    QObject::connect(&cleanup, &relikto::FindingsModel::currentCategoryChanged, [&] {
        if (searchingShot || cleanup.currentCategory().isEmpty() || cleanup.progress() < 0.3) return;
        searchingShot = true;
        screens.shoot(driver, QStringLiteral("cleanup-searching"), false);
    });
    if (!searchAfter(cleanup, [&] { app->places().setCurrent(relikto::PlacesModel::Cleanup); }))
        return screens.fail("the cleanup search did not finish");
    tickSection(cleanup, QStringLiteral("music.note"), true);
    tickSection(cleanup, QStringLiteral("hammer"), false);
    screens.shoot(driver, QStringLiteral("cleanup"));
    app->appearance().force(true);
    screens.shoot(driver, QStringLiteral("cleanup-dark"));
    app->appearance().force(false);

    // The Trash's first entry replaced after the scan: the engine leaves it and says why.
    cleanup.setAllSelected(false);
    for (const auto& section : cleanup.rows()->sections()) {
        if (section.symbol != QLatin1String("trash") || section.findings.empty()) continue;
        const QString entry = QString::fromStdString(section.findings.front().entries.front().hostPath);
        if (QFileInfo(entry).isFile() && QFile::remove(entry)) {
            QFile replaced(entry);
            if (replaced.open(QIODevice::WriteOnly)) replaced.write("replaced after the scan\n");
        }
    }
    tickSection(cleanup, QStringLiteral("trash"), true);
    tickSection(cleanup, QStringLiteral("tv"), true);
    if (!searchAfter(cleanup, [&] { cleanup.startCleaning(); })) return screens.fail("the cleanup run did not finish");
    screens.shoot(driver, QStringLiteral("cleanup-failure"));

    // A search stopped as its first category is announced: what it found so far, and a
    // note saying it is only part.
    cleanup.dismissFailures();
    auto stopper = QObject::connect(&cleanup, &relikto::FindingsModel::currentCategoryChanged, [&] {
        if (!cleanup.currentCategory().isEmpty()) cleanup.stop();
    });
    const bool stoppedSearch = searchAfter(cleanup, [&] { cleanup.startSearch(); });
    QObject::disconnect(stopper);
    if (!stoppedSearch) return screens.fail("the stopped cleanup search did not finish");
    screens.shoot(driver, QStringLiteral("cleanup-search-stopped"));

    if (!searchAfter(privacy, [&] { app->places().setCurrent(relikto::PlacesModel::Privacy); }))
        return screens.fail("the privacy search did not finish");
    tickSection(privacy, QStringLiteral("safari"), true);
    screens.shoot(driver, QStringLiteral("privacy"));
    app->appearance().force(true);
    screens.shoot(driver, QStringLiteral("privacy-dark"));
    app->appearance().force(false);
    privacy.startCleaning();
    if (privacy.confirmationText().isEmpty()) return screens.fail("no question before critical traces");
    screens.shoot(driver, QStringLiteral("privacy-confirm"));
    privacy.cancelCleaning();
}

// The start choice, with the volume at `root` chosen before.
void startScreen(Screens& screens, const std::string& root) {
    fundora::platform::UserDefaults::standard()->set(relikto::StartChoiceModel::kSettingsKey,
                                                     fundora::platform::PlistValue(root));
    relikto::StartChoiceWindow choice(fundora::volumes::mountedMacVolumes());
    if (!choice.load()) return screens.fail("the start choice did not load");
    screens.shoot(WindowDriver(choice.window()), QStringLiteral("start"));
}

}  // namespace

int main(int argc, char** argv) {
    // Always offscreen, drawn by the software renderer: no display or GPU needed.
    std::vector<char*> args(argv, argv + argc);
    char platform[] = "-platform";
    char offscreen[] = "offscreen";
    args.insert(args.begin() + 1, {platform, offscreen});
    int count = static_cast<int>(args.size());
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication application(count, args.data());

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("root"), QStringLiteral("Folder holding the Mac volume"), QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("home"), QStringLiteral("The user's home on the volume"), QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder for the PNG files"), QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("only"), QStringLiteral("Render one screen: results"), QStringLiteral("SCREEN")});
    parser.addOption({QStringLiteral("font-points"), QStringLiteral("The desktop's font size in points"), QStringLiteral("PT")});
    parser.addOption({QStringLiteral("this-computer"), QStringLiteral("The home (--home) on this computer")});
    parser.addOption({QStringLiteral("system-root"), QStringLiteral("This computer's system folders"), QStringLiteral("DIR")});
    parser.process(application);
    if (parser.isSet(QStringLiteral("font-points"))) {
        QFont font = QGuiApplication::font();
        font.setPointSizeF(parser.value(QStringLiteral("font-points")).toDouble());
        QGuiApplication::setFont(font);
    }
    const QString only = parser.value(QStringLiteral("only"));
    if (parser.isSet(QStringLiteral("this-computer"))) {
        auto context = fundora::platform::ProcessContext::thisComputer(
            QFile::encodeName(parser.value(QStringLiteral("home"))).toStdString(),
            QFile::encodeName(parser.value(QStringLiteral("system-root"))).toStdString());
        context.bundleIdentifier = relikto::ReliktoApp::kBundleIdentifier;
        fundora::platform::install(context);
        const QString out = parser.value(QStringLiteral("out")).isEmpty() ? QStringLiteral(".") : parser.value(QStringLiteral("out"));
        QDir().mkpath(out);
        Screens screens(out);
        scanScreens(screens, std::make_shared<relikto::ScriptedFolderChooser>(relikto::ScriptedFolderChooser::sameFolder()),
                    true);
        return screens.failed() ? 1 : 0;
    }
    if (only == QLatin1String("start")) {
        const QString out = parser.value(QStringLiteral("out")).isEmpty() ? QStringLiteral(".") : parser.value(QStringLiteral("out"));
        QDir().mkpath(out);
        Screens screens(out);
        startScreen(screens, QFile::encodeName(parser.value(QStringLiteral("root"))).toStdString());
        return screens.failed() ? 1 : 0;
    }

    auto volume = relikto::volumeContext(QFile::encodeName(parser.value(QStringLiteral("root"))).toStdString(),
                                         QFile::encodeName(parser.value(QStringLiteral("home"))).toStdString());
    if (!volume.context) {
        std::fprintf(stderr, "relikto-screens: %s\n", volume.error.c_str());
        return 2;
    }
    volume.context->bundleIdentifier = relikto::ReliktoApp::kBundleIdentifier;
    fundora::platform::install(*volume.context);
    const QString out = parser.value(QStringLiteral("out")).isEmpty() ? QStringLiteral(".") : parser.value(QStringLiteral("out"));
    QDir().mkpath(out);

    Screens screens(out);
    const bool onlyResults = parser.value(QStringLiteral("only")) == QLatin1String("results");
    auto chooser = std::make_shared<relikto::ScriptedFolderChooser>(relikto::ScriptedFolderChooser::sameFolder());
    if (!onlyResults) permissionScreens(screens, chooser);
    if (fundora::platform::current()->macVersion.major >= 14) markFullDiskAccess();
    scanScreens(screens, chooser, onlyResults);
    if (!onlyResults) placeScreens(screens, chooser);
    return screens.failed() ? 1 : 0;
}
