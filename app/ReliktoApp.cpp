/*
 * Owns the application's models and services and its one QML window. The constructor installs the
 * Qt platform services, registers the QML types, installs its folder chooser as the platform's and
 * creates appearance, strings, settings and the main model. load() builds the engine once and
 * exposes these objects to QML as context properties before loading Main.qml, then runs the review
 * request on the window's first appearance. The destructor drops the engine before uninstalling
 * the chooser, so no QML object outlives what it refers to.
 */
#include "ReliktoApp.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>

#include "Appearance.h"
#include "QmlEngine.h"
#include "ImageProvider.h"
#include "app/models/AppStrings.h"
#include "app/models/FolderChooserBridge.h"
#include "app/models/ImageSource.h"
#include "app/models/MainModel.h"
#include "app/models/QmlTypes.h"
#include "app/models/QtMainQueue.h"
#include "app/models/SettingsModel.h"
#include "app/models/cleanup/CleanupModel.h"
#include "app/models/leftovers/LeftoversModel.h"
#include "app/models/places/PlacesModel.h"
#include "app/models/privacy/PrivacyModel.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/review/ReviewManager.h"

namespace relikto {

ReliktoApp::ReliktoApp(QObject* parent) : QObject(parent) {
    installQtPlatform();
    registerModelTypes();
    folderChooser_ = std::make_shared<FolderChooserBridge>();
    // Held by shared pointer because the platform keeps a reference too, until the destructor
    // installs null.
    fundora::platform::installFolderChooser(folderChooser_);
    appearance_ = std::make_unique<Appearance>();
    strings_ = std::make_unique<AppStrings>();
    settings_ = std::make_unique<SettingsModel>();
    mainModel_ = std::make_unique<MainModel>();
}

ReliktoApp::~ReliktoApp() {
    // The engine goes first so QML items stop referring to the models and the chooser before those
    // are released.
    engine_.reset();
    fundora::platform::installFolderChooser(nullptr);
}

LeftoversModel& ReliktoApp::leftovers() const { return mainModel_->leftovers(); }
CleanupModel& ReliktoApp::cleanupModel() const { return mainModel_->cleanup(); }
PrivacyModel& ReliktoApp::privacyModel() const { return mainModel_->privacy(); }
PlacesModel& ReliktoApp::places() const { return mainModel_->places(); }

int ReliktoApp::macVersion() const { return fundora::platform::current()->macVersion.major; }

bool ReliktoApp::load() {
    // A second call loads nothing again; it only reports whether the window exists.
    if (engine_) return window() != nullptr;
    engine_ = makeQmlEngine();
    // The engine takes ownership of the provider; its name must be the one the image URLs of
    // ImageSource use.
    engine_->addImageProvider(QString::fromLatin1(kImageProvider), new ImageProvider);
    QQmlContext* context = engine_->rootContext();
    // Every context property is set before loading, so Main.qml's bindings find them as the window
    // is created.
    context->setContextProperty(QStringLiteral("reliktoApp"), this);
    context->setContextProperty(QStringLiteral("mainModel"), mainModel_.get());
    context->setContextProperty(QStringLiteral("settings"), settings_.get());
    context->setContextProperty(QStringLiteral("leftovers"), &mainModel_->leftovers());
    context->setContextProperty(QStringLiteral("cleanupModel"), &mainModel_->cleanup());
    context->setContextProperty(QStringLiteral("privacyModel"), &mainModel_->privacy());
    context->setContextProperty(QStringLiteral("places"), &mainModel_->places());
    context->setContextProperty(QStringLiteral("folderChooser"), folderChooser_.get());
    context->setContextProperty(QStringLiteral("appearance"), appearance_.get());
    context->setContextProperty(QStringLiteral("strings"), strings_.get());
    engine_->load(QUrl(QStringLiteral("qrc:/Relikto/qml/Main.qml")));
    QQuickWindow* shown = window();
    // No root object, or a root that is not a QQuickWindow, means failure.
    if (!shown) return false;
    if (shown->isVisible()) windowAppeared();
    else connect(shown, &QWindow::visibleChanged, this, [this](bool visible) { if (visible) windowAppeared(); });
    return true;
}

QQuickWindow* ReliktoApp::window() const {
    if (!engine_ || engine_->rootObjects().isEmpty()) return nullptr;
    // Only the first root object is taken as the window.
    return qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
}

void ReliktoApp::windowAppeared() {
    // appeared_ makes the review request at most once for each application object.
    if (appeared_) return;
    appeared_ = true;
    fundora::ReviewManager::shared().requestReviewIfNeeded(fundora::platform::current()->bundleIdentifier);
}

}  // namespace relikto
