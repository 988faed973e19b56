import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// The selection summary and the four controls below the rows, then, on its own line,
// how many cautioned rows "Select All" left unticked. While the summary and the
// controls fit side by side they share one line, the controls at its end; where they do
// not (a narrow window, a large desktop font) the controls go below the summary and
// wrap among themselves, so none is ever cut off or drawn over another.
// selectAll() and unselectAll() press "SELECT_ALL" and "UNSELECT_ALL" (their keyboard
// shortcuts).
Item {
    id: footer
    property var viewModel
    property bool legacy: false
    // The room between the controls.
    property real gap: 24

    function selectAll() { selectAllButton.clicked() }
    function unselectAll() { unselectAllButton.clicked() }

    // The controls' width on one line: each visible one and the gaps between them.
    readonly property real controlsWidth: {
        let total = 0, shown = 0
        for (let i = 0; i < controls.children.length; ++i) {
            const c = controls.children[i]
            if (!c.visible) continue
            total += c.implicitWidth
            ++shown
        }
        return total + Math.max(0, shown - 1) * gap
    }
    readonly property bool oneLine: summary.implicitWidth + gap + controlsWidth <= width
    readonly property real lineHeight: oneLine ? Math.max(summary.implicitHeight, controls.implicitHeight)
                                               : summary.implicitHeight + 6 + controls.implicitHeight
    // Placed by hand, not by a layout: every height follows the desktop's font at once.
    implicitHeight: lineHeight + (note.visible ? 6 + note.implicitHeight : 0)

    Text {
        id: summary
        objectName: "selectionInfo"
        x: 0
        y: footer.oneLine ? (footer.lineHeight - height) / 2 : 0
        width: footer.oneLine ? footer.width - footer.gap - footer.controlsWidth : footer.width
        elide: Text.ElideRight
        text: footer.viewModel.selectionInfo
        font.pixelSize: VsType.px(footer.legacy ? 14 : 15)
        font.weight: footer.legacy ? Font.Normal : Font.DemiBold
        color: VsColors.secondaryText
    }
    Flow {
        id: controls
        objectName: "footerControls"
        x: footer.oneLine ? footer.width - footer.controlsWidth : 0
        y: footer.oneLine ? (footer.lineHeight - implicitHeight) / 2 : summary.implicitHeight + 6
        width: footer.oneLine ? footer.controlsWidth : footer.width
        spacing: footer.gap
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
    Text {
        id: note
        objectName: "cautionedLeftUnticked"
        visible: text !== ""
        y: footer.lineHeight + 6
        width: footer.width
        wrapMode: Text.Wrap
        text: footer.viewModel.cautionedLeftUntickedText
        font.pixelSize: VsType.px(12)
        color: VsColors.caution
    }
}
