import QtQuick
import QtQuick.Controls
import Relikto

// A modal alert with a title, a message and one dismiss button, which has the focus
// (Return, Enter, Space or Escape dismiss it). A screen reader hears an alert named by
// the title and described by the message.
Popup {
    id: alert
    property string title: ""
    property string message: ""

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: Math.min(VsType.px(420), parent ? parent.width - 40 : VsType.px(420))
    modal: true
    closePolicy: Popup.CloseOnEscape
    focus: true
    onOpened: dismissButton.forceActiveFocus()
    padding: 20

    background: Rectangle {
        radius: 12
        color: VsColors.card
        border.color: VsColors.cardBorder
    }
    // Texts wrap to the popup's width; only their height flows back.
    contentItem: Column {
        spacing: 8
        Accessible.role: Accessible.AlertMessage
        Accessible.name: alert.title
        Accessible.description: alert.message
        Text {
            width: alert.availableWidth
            text: alert.title
            Accessible.ignored: true
            font.pixelSize: VsType.px(15)
            font.weight: Font.DemiBold
            color: VsColors.primaryText
            wrapMode: Text.WordWrap
        }
        Text {
            width: alert.availableWidth
            text: alert.message
            Accessible.ignored: true
            font.pixelSize: VsType.px(14)
            color: VsColors.secondaryText
            wrapMode: Text.WordWrap
        }
        Item {
            width: alert.availableWidth
            height: 12
        }
        VsProminentButtonStyle {
            id: dismissButton
            objectName: "alertDismiss"
            anchors.right: parent.right
            tint: VsColors.prominent
            text: strings.text("OK")
            onClicked: alert.close()
        }
    }
}
