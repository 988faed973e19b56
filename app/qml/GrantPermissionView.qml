import QtQuick
import Relikto

// The card of one folder grant. Pressing "GRANT_PERMISSION" opens the folder dialog;
// a wrong choice shows the wrong-folder alert on this card.
PermissionCard {
    id: card
    property var viewModel
    property bool showingAlert: false

    iconSource: viewModel.iconSource
    granted: viewModel.isAuthenticated
    absent: viewModel.missing
    // A folder missing on this volume cannot be granted: the card says so instead.
    descriptionText: strings.text(viewModel.missing ? "APPLICATIONS_MISSING" : description)
    onGrantPressed: viewModel.requestGrant()

    Connections {
        target: card.viewModel
        function onWrongFolderChosen() { card.showingAlert = true }
    }
    AlertDialog {
        objectName: "wrongFolderAlert"
        title: strings.text("WRONG_DIRECTORY_CHOSEN")
        message: strings.text("WRONG_DIRECTORY_CHOSEN_INFO")
        visible: card.showingAlert
        onClosed: card.showingAlert = false
    }
}
