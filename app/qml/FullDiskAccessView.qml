import QtQuick
import Relikto

// The Full Disk Access card. On macOS its button shows the restart alert and opens the
// system settings at the Full Disk Access page; where the volume's file permissions
// decide, the description says what the last check found and the button checks again.
PermissionCard {
    id: card
    property var permissions
    property bool showingAlert: false

    iconSource: permissions.fullDiskAccessIconSource
    title: "FULL_DISK_ACCESS"
    description: "FULL_DISK_ACCESS_INFO"
    descriptionText: permissions.fullDiskAccessText
    buttonText: permissions.fullDiskAccessButton
    buttonAccessibleName: permissions.fullDiskAccessRechecks ? permissions.fullDiskAccessButton
                                                              : strings.format("GRANT_PERMISSION_FOR", [strings.text(title)])
    granted: permissions.hasFullDiskAccess
    onGrantPressed: {
        if (card.permissions.fullDiskAccessRechecks) {
            card.permissions.recheckFullDiskAccess()
            return
        }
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
