import QtQuick
import QtQuick.Controls
import Relikto

// One card per folder grant (Library, home, Applications) and, from macOS 14, the Full
// Disk Access card.
ScrollView {
    id: view
    objectName: "permissionsView"
    property var viewModel
    contentWidth: availableWidth
    clip: true

    Column {
        width: view.availableWidth
        topPadding: 16
        bottomPadding: 16
        spacing: 16

        GrantPermissionView {
            objectName: "libraryCard"
            x: 16
            width: parent.width - 32
            title: "LIBRARY"
            description: "LIBRARY_INFO"
            viewModel: view.viewModel.permissions.library
        }
        GrantPermissionView {
            objectName: "userCard"
            x: 16
            width: parent.width - 32
            title: "USER"
            description: "USER_INFO"
            viewModel: view.viewModel.permissions.user
        }
        GrantPermissionView {
            objectName: "applicationsCard"
            x: 16
            width: parent.width - 32
            title: "APPLICATIONS"
            description: "APPLICATIONS_INFO"
            viewModel: view.viewModel.permissions.applications
        }
        FullDiskAccessView {
            objectName: "fullDiskAccessCard"
            visible: view.viewModel.permissions.needsFullDiskAccess
            x: 16
            width: parent.width - 32
            permissions: view.viewModel.permissions
        }
    }
}
