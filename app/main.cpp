// relikto: the desktop application. `relikto [--root DIR] [--home DIR]` opens the Mac
// volume mounted at DIR ("/" by default) for the user whose home on it is --home
// (without --home: the volume's only home, or the start choice asks which);
// `relikto --this-computer [--system-root DIR]` the leftovers of this computer. Without any of
// them the window first asks which (the desktop entry starts it so).
#include <QCommandLineParser>
#include <QEventLoop>
#include <QQuickWindow>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <string_view>
#include <QCoreApplication>

#include "GraphicsBackend.h"
#include "ReliktoApp.h"
#include "StartChoiceWindow.h"
#include "app/models/StartChoiceModel.h"
#include "app/models/VolumeWatch.h"
#include "VolumeOptions.h"
#include "fundora/platform/ProcessContext.h"

Q_IMPORT_QML_PLUGIN(ReliktoPlugin)

namespace {

void addOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Finds the containers and caches of applications that are no longer installed, and deletes the ones "
        "you choose."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("root"),
                      QStringLiteral("Folder where the Mac volume is mounted; /Applications, /Users... are looked up "
                                     "below it (default: /)"),
                      QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("home"),
                      QStringLiteral("The user's home on that volume, e.g. /Users/ann (default with --root: the volume's "
                                     "only home in /Users, else asked; without --root: this process's home)"),
                      QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("this-computer"),
                      QStringLiteral("Clean this computer: the data removed Flatpak applications and snaps left in "
                                     "~/.var/app and ~/snap (of --home when given)")});
    parser.addOption({QStringLiteral("system-root"),
                      QStringLiteral("On this computer: the folder where /snap, /var/lib/snapd, /var/lib/flatpak and "
                                     "/run/user are looked up (default: /), e.g. a copy of a system; "
                                     "FLATPAK_SYSTEM_DIR still names the Flatpak system installation. Nothing at or "
                                     "below a system root other than / is deleted"),
                      QStringLiteral("DIR")});
}

void nameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Relikto"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("relikto.com"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RELIKTO_VERSION));
}

// --help and --version are answered without a display: no window system is opened.
bool asksOnlyForText(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") return false;
        if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "-v" || arg == "--version")
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (asksOnlyForText(argc, argv)) {
        QCoreApplication text(argc, argv);
        nameApplication();
        QCommandLineParser parser;
        addOptions(parser);
        parser.process(text);  // prints and exits
        return 0;
    }
    QGuiApplication application(argc, argv);
    nameApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral("relikto"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/Relikto/images/icons/relikto.svg")));

    QCommandLineParser parser;
    addOptions(parser);
    parser.process(application);
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "relikto: unexpected argument %s\n", qPrintable(parser.positionalArguments().first()));
        return 2;
    }
    relikto::chooseGraphicsBackend();

    const QString home = parser.value(QStringLiteral("home"));
    std::string systemRoot = QFile::encodeName(parser.value(QStringLiteral("system-root"))).toStdString();
    if (!systemRoot.empty()) {
        systemRoot = QFile::encodeName(QFileInfo(parser.value(QStringLiteral("system-root"))).absoluteFilePath())
                         .toStdString();
        if (!QFileInfo(QFile::decodeName(systemRoot.c_str())).isDir()) {
            std::fprintf(stderr, "relikto: the system root %s is not a folder\n", systemRoot.c_str());
            return 2;
        }
    }
    std::optional<fundora::platform::ProcessContext> context;
    std::unique_ptr<relikto::StartChoiceWindow> choice;
    std::string askedRoot;
    if (parser.isSet(QStringLiteral("this-computer"))) {
        if (parser.isSet(QStringLiteral("root"))) {
            std::fprintf(stderr, "relikto: --this-computer cleans this computer; it takes no --root\n");
            return 2;
        }
        context = fundora::platform::ProcessContext::thisComputer(QFile::encodeName(home).toStdString(), systemRoot);
    } else if (parser.isSet(QStringLiteral("root")) || parser.isSet(QStringLiteral("home"))) {
        auto volume = relikto::volumeContext(QFile::encodeName(parser.value(QStringLiteral("root"))).toStdString(),
                                             QFile::encodeName(home).toStdString());
        if (!volume.context && volume.homes.empty()) {
            std::fprintf(stderr, "relikto: %s\n", volume.error.c_str());
            return 2;
        }
        context = volume.context;
        // A volume with several homes: the start choice asks which.
        if (!context) {
            askedRoot = QFile::encodeName(parser.value(QStringLiteral("root"))).toStdString();
            while (askedRoot.size() > 1 && askedRoot.back() == '/') askedRoot.pop_back();
        }
    }
    // Until the window is closed: the start choice when nothing says where to look, then
    // the window on what was chosen. A chosen volume that goes away while the window is
    // open takes the person back to the start choice, which says why.
    QString cameBack;
    for (;;) {
        if (!context) {
            // The choice's window stays until the main window is there; closing it ends the process.
            QGuiApplication::setQuitOnLastWindowClosed(false);
            choice = std::make_unique<relikto::StartChoiceWindow>(fundora::volumes::mountedMacVolumes());
            choice->model().setSystemRoot(systemRoot);
            if (!choice->load()) return 1;
            if (!cameBack.isEmpty()) choice->model().cameBackBecause(cameBack);
            if (!askedRoot.empty()) choice->model().chooseVolume(askedRoot);
            askedRoot.clear();
            QEventLoop waiting;
            QObject::connect(&choice->model(), &relikto::StartChoiceModel::chosen, &waiting, &QEventLoop::quit);
            QObject::connect(choice->window(), &QWindow::visibleChanged, &waiting, [&waiting](bool shown) {
                if (!shown) waiting.quit();
            });
            waiting.exec();
            if (!choice->model().context()) return 0;
            context = choice->model().context();
        }
        context->bundleIdentifier = relikto::ReliktoApp::kBundleIdentifier;
        fundora::platform::install(*context);

        auto app = std::make_unique<relikto::ReliktoApp>();
        if (!app->load()) return 1;
        choice.reset();
        relikto::VolumeWatch watch;
        cameBack.clear();
        QObject::connect(&watch, &relikto::VolumeWatch::gone, app.get(), [&cameBack](const QString& reason) {
            cameBack = reason;
            QCoreApplication::exit(0);
        });
        QGuiApplication::setQuitOnLastWindowClosed(true);
        const int status = QGuiApplication::exec();
        if (cameBack.isEmpty()) return status;
        // Back to the choice: nothing of the gone volume stays open.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        app.reset();
        context.reset();
    }
}
