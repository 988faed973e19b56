import QtQuick
import Relikto

// The Full Disk Access card: its button shows the restart alert and opens the system
// settings at the Full Disk Access page.
PermissionCard {
    id: card
    property var permissions
    property bool showingAlert: false

    iconSource: permissions.fullDiskAccessIconSource
    title: "FULL_DISK_ACCESS"
    description: "FULL_DISK_ACCESS_INFO"
    granted: permissions.hasFullDiskAccess
    onGrantPressed: {
        card.showingAlert = true
        card.permissions.openFullDiskAccessSettings()
    }

    AlertDialog {
        objectName: "restartAlert"
        title: strings.text("FULL_DISK_ACCESS")
        message: strings.text("FULL_DISK_ACCESS_RESTART")
        visible: card.showingAlert
        onClosed: card.showingAlert = false
    }
}
