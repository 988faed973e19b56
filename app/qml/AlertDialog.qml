import QtQuick
import QtQuick.Controls
import Relikto

// A modal alert with a title, a message and one dismiss button.
Popup {
    id: alert
    property string title: ""
    property string message: ""

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: 420
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 20

    background: Rectangle {
        radius: 12
        color: VsColors.card
        border.color: VsColors.cardBorder
    }
    // Texts wrap to the popup's width; only their height flows back.
    contentItem: Column {
        spacing: 8
        Text {
            width: alert.availableWidth
            text: alert.title
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: VsColors.primaryText
            wrapMode: Text.WordWrap
        }
        Text {
            width: alert.availableWidth
            text: alert.message
            font.pixelSize: 14
            color: VsColors.secondaryText
            wrapMode: Text.WordWrap
        }
        Item {
            width: alert.availableWidth
            height: 12
        }
        VsProminentButtonStyle {
            objectName: "alertDismiss"
            anchors.right: parent.right
            tint: VsColors.accent
            text: strings.text("OK")
            onClicked: alert.close()
        }
    }
}
