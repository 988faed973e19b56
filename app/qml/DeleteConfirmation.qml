import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// What the Delete key asks before deleting: the question ("Delete 3 items, 1.2 GB?"),
// "CANCEL", which has the focus (Return or Escape cancel), and "DELETE_FILES" (or
// "MOVE_TO_TRASH_BUTTON" when deleting moves to the Trash). To a
// screen reader it is an alert named by its question.
Popup {
    id: confirmation
    objectName: "deleteConfirmation"
    property string question: ""
    signal confirmed()

    function ask(text) {
        question = text
        open()
        cancelButton.forceActiveFocus()
    }

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: Math.min(VsType.px(420), parent ? parent.width - 40 : VsType.px(420))
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 20

    background: Rectangle {
        radius: 12
        color: VsColors.card
        border.color: VsColors.cardBorder
    }
    // Plain positioners: the wrapped question's height and the buttons' widths follow
    // the desktop's font at once.
    contentItem: Column {
        spacing: 20
        Accessible.role: Accessible.AlertMessage
        Accessible.name: confirmation.question

        Text {
            objectName: "deleteQuestion"
            width: confirmation.availableWidth
            text: confirmation.question
            font.pixelSize: VsType.px(15)
            font.weight: Font.DemiBold
            color: VsColors.primaryText
            wrapMode: Text.WordWrap
            Accessible.ignored: true
        }
        Row {
            anchors.right: parent.right
            spacing: 10
            VsButton {
                id: cancelButton
                objectName: "deleteCancel"
                text: strings.text("CANCEL")
                focus: true
                onClicked: confirmation.close()
            }
            VsProminentButtonStyle {
                objectName: "deleteConfirm"
                // Says what pressing it does: in Trash mode nothing is deleted yet.
                text: strings.text(settings.whenDeleting === 1 ? "MOVE_TO_TRASH_BUTTON" : "DELETE_FILES")
                onClicked: {
                    confirmation.close()
                    confirmation.confirmed()
                }
            }
        }
    }
}
