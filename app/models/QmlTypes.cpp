/*
 * Registers each model type under one QML module at version 1.0 as uncreatable. QML can then name
 * the types and use the instances the application entry hands over, but any attempt to instantiate
 * one from QML fails with the shared reason text. Call it before loading QML that imports the
 * module.
 */
#include "app/models/QmlTypes.h"

#include <QQmlEngine>

#include "app/models/AppStrings.h"
#include "app/models/FolderChooserBridge.h"
#include "app/models/MainModel.h"
#include "app/models/SettingsModel.h"
#include "app/models/cleanup/CleanupModel.h"
#include "app/models/leftovers/LeftoversModel.h"
#include "app/models/places/PlacesModel.h"
#include "app/models/privacy/PrivacyModel.h"

namespace relikto {

void registerModelTypes() {
    constexpr const char* uri = "Relikto.Models";
    // This is the message the QML engine reports when a component tries to create one of these
    // types.
    const QString reason = QStringLiteral("made by the application entry");
    qmlRegisterUncreatableType<MainModel>(uri, 1, 0, "MainModel", reason);
    qmlRegisterUncreatableType<SettingsModel>(uri, 1, 0, "SettingsModel", reason);
    qmlRegisterUncreatableType<PermissionsModel>(uri, 1, 0, "PermissionsModel", reason);
    // PermissionModel is registered beside its container so that PermissionsModel's user, library
    // and applications properties resolve to a known type in QML.
    qmlRegisterUncreatableType<PermissionModel>(uri, 1, 0, "PermissionModel", reason);
    qmlRegisterUncreatableType<ResultModel>(uri, 1, 0, "ResultModel", reason);
    qmlRegisterUncreatableType<ResultListModel>(uri, 1, 0, "ResultListModel", reason);
    qmlRegisterUncreatableType<FolderChooserBridge>(uri, 1, 0, "FolderChooserBridge", reason);
    qmlRegisterUncreatableType<AppStrings>(uri, 1, 0, "AppStrings", reason);
    qmlRegisterUncreatableType<PlaceModel>(uri, 1, 0, "PlaceModel", reason);
    qmlRegisterUncreatableType<LeftoversModel>(uri, 1, 0, "LeftoversModel", reason);
    qmlRegisterUncreatableType<FindingsModel>(uri, 1, 0, "FindingsModel", reason);
    qmlRegisterUncreatableType<CleanupModel>(uri, 1, 0, "CleanupModel", reason);
    qmlRegisterUncreatableType<PrivacyModel>(uri, 1, 0, "PrivacyModel", reason);
    qmlRegisterUncreatableType<FindingListModel>(uri, 1, 0, "FindingListModel", reason);
    qmlRegisterUncreatableType<FailureListModel>(uri, 1, 0, "FailureListModel", reason);
    qmlRegisterUncreatableType<PlacesModel>(uri, 1, 0, "PlacesModel", reason);
}

}  // namespace relikto
