// relikto: the desktop application. `relikto [--root DIR] [--home DIR]` opens the Mac
// volume mounted at DIR ("/" by default) for the user whose home on it is --home.
#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

#include "ReliktoApp.h"
#include "VolumeOptions.h"
#include "fundora/platform/ProcessContext.h"

Q_IMPORT_QML_PLUGIN(ReliktoPlugin)

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Relikto"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("relikto.com"));
    QGuiApplication::setApplicationVersion(QStringLiteral(RELIKTO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("relikto"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/Relikto/images/icons/relikto.svg")));

    QCommandLineParser parser;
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
                      QStringLiteral("The user's home on that volume, e.g. /Users/ann (default: this process's home)"),
                      QStringLiteral("DIR")});
    parser.process(application);
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "relikto: unexpected argument %s\n", qPrintable(parser.positionalArguments().first()));
        return 2;
    }

    auto volume = relikto::volumeContext(QFile::encodeName(parser.value(QStringLiteral("root"))).toStdString(),
                                         QFile::encodeName(parser.value(QStringLiteral("home"))).toStdString());
    if (!volume.context) {
        std::fprintf(stderr, "relikto: %s\n", volume.error.c_str());
        return 2;
    }
    volume.context->bundleIdentifier = relikto::ReliktoApp::kBundleIdentifier;
    fundora::platform::install(*volume.context);

    relikto::ReliktoApp app;
    if (!app.load()) return 1;
    return QGuiApplication::exec();
}
