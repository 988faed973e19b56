import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// A modal question with a title, a message naming what will go, "CANCEL" (the default,
// and Escape) and a red confirming button.
Popup {
    id: dialog
    objectName: "confirmDialog"
    property string title: ""
    property string message: ""
    property string confirmText: ""
    signal confirmed()
    signal cancelled()

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: Math.min(VsType.px(440), parent ? parent.width - 40 : VsType.px(440))
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    onOpened: cancelButton.forceActiveFocus()
    // Closed any way but by confirming: the question is dropped.
    property bool answered: false
    onAboutToShow: answered = false
    onClosed: if (!answered) cancelled()

    background: Rectangle {
        radius: 12
        color: VsColors.card
        border.color: VsColors.cardBorder
    }
    contentItem: Column {
        spacing: 8
        Accessible.role: Accessible.AlertMessage
        Accessible.name: dialog.title
        Accessible.description: dialog.message
        Text {
            width: dialog.availableWidth
            text: dialog.title
            font.pixelSize: VsType.px(15)
            font.weight: Font.DemiBold
            color: VsColors.primaryText
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "confirmMessage"
            width: dialog.availableWidth
            text: dialog.message
            font.pixelSize: VsType.px(14)
            color: VsColors.secondaryText
            wrapMode: Text.WordWrap
        }
        Item {
            width: dialog.availableWidth
            height: 12
        }
        Row {
            anchors.right: parent.right
            spacing: 12
            VsButton {
                id: cancelButton
                objectName: "confirmCancel"
                text: strings.text("CANCEL")
                Accessible.name: text
                onClicked: dialog.close()
            }
            VsProminentButtonStyle {
                objectName: "confirmDelete"
                tint: VsColors.destructive
                text: dialog.confirmText
                Accessible.name: text
                onClicked: {
                    dialog.answered = true
                    dialog.close()
                    dialog.confirmed()
                }
            }
        }
    }
}
