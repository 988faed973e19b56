/*
 * Owns the start-choice window with its own folder chooser, appearance, strings and model,
 * mirroring the main application's setup. The constructor installs the chooser as the platform's;
 * load() creates the engine once, sets the context properties and loads StartChoice.qml.
 */
#include "StartChoiceWindow.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>

#include "Appearance.h"
#include "ImageProvider.h"
#include "QmlEngine.h"
#include "app/models/AppStrings.h"
#include "app/models/FolderChooserBridge.h"
#include "app/models/ImageSource.h"
#include "app/models/StartChoiceModel.h"
#include "fundora/platform/FolderChooser.h"

namespace relikto {

StartChoiceWindow::StartChoiceWindow(std::vector<fundora::volumes::MountedMacVolume> volumes, QObject* parent)
    : QObject(parent),
      folderChooser_(std::make_shared<FolderChooserBridge>()),
      appearance_(std::make_unique<Appearance>()),
      strings_(std::make_unique<AppStrings>()),
      model_(std::make_unique<StartChoiceModel>(std::move(volumes))) {
    // From here until destruction, folder requests of the platform go to this window's dialog.
    fundora::platform::installFolderChooser(folderChooser_);
}

StartChoiceWindow::~StartChoiceWindow() {
    // The engine is dropped first so no QML item still refers to the chooser or model.
    engine_.reset();
    // Uninstalls only if its chooser is still current, so a chooser installed later by the
    // application stays in place.
    if (fundora::platform::folderChooser() == folderChooser_) fundora::platform::installFolderChooser(nullptr);
}

bool StartChoiceWindow::load() {
    // Repeated calls load nothing again and report whether the window exists.
    if (engine_) return window() != nullptr;
    engine_ = makeQmlEngine();
    // The folder dialog's icons come from the same provider as the main window's.
    engine_->addImageProvider(QString::fromLatin1(kImageProvider), new ImageProvider);
    QQmlContext* context = engine_->rootContext();
    context->setContextProperty(QStringLiteral("startChoice"), model_.get());
    context->setContextProperty(QStringLiteral("folderChooser"), folderChooser_.get());
    context->setContextProperty(QStringLiteral("appearance"), appearance_.get());
    context->setContextProperty(QStringLiteral("strings"), strings_.get());
    engine_->load(QUrl(QStringLiteral("qrc:/Relikto/qml/StartChoice.qml")));
    // Unlike the main application, nothing waits for the window to appear.
    return window() != nullptr;
}

QQuickWindow* StartChoiceWindow::window() const {
    if (!engine_ || engine_->rootObjects().isEmpty()) return nullptr;
    return qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
}

}  // namespace relikto
