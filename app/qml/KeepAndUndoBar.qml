import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// Below the results, shown whether or not rows are left: how many findings the keep
// list kept out (a button that lists the kept identifiers, each with "STOP_KEEPING"),
// what the last run moved to the Trash with "UNDO", and what undo could not put back.
ColumnLayout {
    id: bar
    property var viewModel
    readonly property var keeping: viewModel.keeping
    readonly property var undo: viewModel.undo
    visible: keeping.keptCount > 0 || keeping.entries.length > 0 || keeping.error !== "" || undo.canUndo
             || undo.notPutBack.length > 0
    spacing: 4

    RowLayout {
        spacing: 16
        VsInlineButton {
            objectName: "keptOut"
            visible: bar.keeping.keptCount > 0 || bar.keeping.entries.length > 0
            text: bar.keeping.keptCount > 0 ? bar.keeping.keptText : strings.text("KEPT_LIST")
            fontSize: 13
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.description: strings.text("KEPT_LIST")
            onClicked: keptPopup.open()
        }
        Text {
            objectName: "movedToTrash"
            visible: bar.undo.canUndo
            text: bar.undo.movedText
            font.pixelSize: VsType.px(13)
            color: VsColors.secondaryText
        }
        VsInlineButton {
            objectName: "undoMove"
            visible: bar.undo.canUndo
            text: strings.text("UNDO")
            fontSize: 13
            bold: true
            Accessible.role: Accessible.Button
            Accessible.name: strings.text("UNDO_MOVE")
            onClicked: bar.viewModel.undoLastRun()
        }
        Item { Layout.fillWidth: true }
    }
    Text {
        objectName: "keepError"
        visible: text !== ""
        Layout.fillWidth: true
        text: bar.keeping.error
        font.pixelSize: VsType.px(12)
        color: VsColors.caution
        wrapMode: Text.Wrap
    }
    Repeater {
        model: bar.undo.notPutBack
        Text {
            objectName: "notPutBack"
            required property string modelData
            Layout.fillWidth: true
            text: modelData
            font.pixelSize: VsType.px(12)
            color: VsColors.caution
            wrapMode: Text.Wrap
        }
    }

    Popup {
        id: keptPopup
        objectName: "keptList"
        modal: true
        focus: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(VsType.px(420), parent ? parent.width - 40 : VsType.px(420))
        padding: 16
        onOpened: bar.keeping.reload()

        ColumnLayout {
            width: parent.width
            spacing: 8
            Accessible.role: Accessible.Dialog
            Accessible.name: strings.text("KEPT_LIST")
            Text {
                text: strings.text("KEPT_LIST")
                font.pixelSize: VsType.px(15)
                font.weight: Font.DemiBold
                color: VsColors.primaryText
            }
            Text {
                visible: bar.keeping.entries.length === 0
                text: strings.text("KEPT_LIST_EMPTY")
                font.pixelSize: VsType.px(13)
                color: VsColors.secondaryText
            }
            Repeater {
                model: bar.keeping.entries
                RowLayout {
                    required property string modelData
                    Layout.fillWidth: true
                    Text {
                        objectName: "keptEntry"
                        Layout.fillWidth: true
                        text: modelData
                        font.pixelSize: VsType.px(13)
                        color: VsColors.primaryText
                        elide: Text.ElideMiddle
                    }
                    VsInlineButton {
                        objectName: "stopKeeping"
                        text: strings.text("STOP_KEEPING")
                        fontSize: 13
                        Accessible.role: Accessible.Button
                        Accessible.name: strings.format("STOP_KEEPING_ENTRY", [modelData])
                        onClicked: bar.viewModel.stopKeeping(modelData)
                    }
                }
            }
        }
    }
}
