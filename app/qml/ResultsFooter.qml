import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// The selection summary and the four controls below the rows. selectAll() and
// unselectAll() press "SELECT_ALL" and "UNSELECT_ALL" (their keyboard shortcuts).
RowLayout {
    id: footer
    property var viewModel
    property bool legacy: false

    function selectAll() { selectAllButton.clicked() }
    function unselectAll() { unselectAllButton.clicked() }

    Text {
        objectName: "selectionInfo"
        text: footer.viewModel.selectionInfo
        font.pixelSize: VsType.px(footer.legacy ? 14 : 15)
        font.weight: footer.legacy ? Font.Normal : Font.DemiBold
        color: VsColors.secondaryText
    }
    Text {
        objectName: "cautionedLeftUnticked"
        visible: text !== ""
        // Shares the room left beside the buttons, on two lines when it must.
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        wrapMode: Text.Wrap
        maximumLineCount: 2
        text: footer.viewModel.cautionedLeftUntickedText
        font.pixelSize: VsType.px(12)
        color: VsColors.orange
    }
    Item { Layout.fillWidth: true }
    VsInlineButton {
        id: selectAllButton
        objectName: "selectAll"
        text: strings.text("SELECT_ALL")
        onClicked: footer.viewModel.setAllSelected(true)
    }
    VsInlineButton {
        id: unselectAllButton
        objectName: "unselectAll"
        text: strings.text("UNSELECT_ALL")
        onClicked: footer.viewModel.setAllSelected(false)
    }
    VsInlineButton {
        objectName: "refresh"
        text: strings.text("REFRESH")
        onClicked: footer.viewModel.startSearch()
    }
    VsProminentButtonStyle {
        objectName: "deleteFiles"
        visible: !footer.legacy
        text: strings.text("DELETE_FILES")
        enabled: footer.viewModel.hasSelection && footer.viewModel.readOnlyReason === ""
        ToolTip.visible: hovered && footer.viewModel.readOnlyReason !== ""
        ToolTip.text: footer.viewModel.readOnlyReason
        Accessible.description: footer.viewModel.readOnlyReason
        onClicked: footer.viewModel.startCleaning()
    }
    VsButton {
        objectName: "deleteFilesLegacy"
        visible: footer.legacy
        text: strings.text("DELETE_FILES")
        enabled: footer.viewModel.hasSelection && footer.viewModel.readOnlyReason === ""
        ToolTip.visible: hovered && footer.viewModel.readOnlyReason !== ""
        ToolTip.text: footer.viewModel.readOnlyReason
        Accessible.description: footer.viewModel.readOnlyReason
        onClicked: footer.viewModel.startCleaning()
    }
}
