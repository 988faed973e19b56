import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// One result row: selection mark, icon, name and path (and, when the scan gave them,
// why the folder is a remnant, when it last changed and a caution), and the size as a
// button that shows the folder in the file manager. A click on the content toggles
// the row; the context menu offers "SHOW_IN_FINDER".
// To a screen reader the row is a check box named by its item, described by its path,
// size, reason, last change and caution, checked while ticked; the size button says
// what it shows. The focus mark rings the list's current row while the list has focus.
VsHoverView {
    id: row
    objectName: "resultRow"
    property var mainViewModel

    required property int index
    required property var model
    readonly property var rowObject: model.row
    readonly property string detail: model.detail
    readonly property string alsoDeleted: model.alsoDeleted
    readonly property string caution: model.caution
    readonly property string failure: model.failure

    padding: 8

    // The mark animates a change of the row's selection, not the row's first showing
    // nor its reuse for another row while scrolling.
    property bool markAnimates: false
    Component.onCompleted: markAnimates = true
    ListView.onPooled: markAnimates = false
    ListView.onReused: Qt.callLater(() => row.markAnimates = true)

    function reveal() { mainViewModel.reveal(rowObject) }
    function toggle() { mainViewModel.toggleSelection(rowObject) }
    // The row's menu, below the row's name (the context menu key).
    function openMenu() { rowMenu().popup(row, 2 * row.padding, row.height / 2) }
    // Made the first time it opens: most rows never show theirs, and a menu per row
    // would be most of the cost of showing the first rows.
    property Menu contextMenu: null
    function rowMenu() {
        if (!contextMenu) contextMenu = contextMenuComponent.createObject(row)
        return contextMenu
    }

    Accessible.role: Accessible.CheckBox
    Accessible.name: model.name
    Accessible.description: model.spoken
    Accessible.checkable: true
    Accessible.checked: model.isSelected
    Accessible.focusable: true
    Accessible.focused: focusShown
    Accessible.onToggleAction: row.toggle()
    Accessible.onPressAction: row.toggle()

    focusShown: ListView.isCurrentItem && ListView.view.activeFocus

    RowLayout {
        width: row.width - 2 * row.padding
        spacing: 16

        RowLayout {
            id: content
            objectName: "rowContent"
            Layout.fillWidth: true
            spacing: 16

            Image {
                objectName: "selectionMark"
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
                sourceSize: Qt.size(36, 36)
                source: Symbols.url(row.model.isSelected ? "checkmark.circle.fill" : "circle", VsColors.accent)
                // From macOS 14 the mark's change is animated: the new symbol grows into place.
                readonly property bool selected: row.model.isSelected
                onSelectedChanged: if (row.markAnimates && reliktoApp.macVersion >= 14) replace.restart()
                NumberAnimation on scale {
                    id: replace
                    running: false
                    from: 0.4
                    to: 1
                    duration: 180
                    easing.type: Easing.OutBack
                }
            }
            Image {
                visible: row.model.iconSource !== ""
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                sourceSize: Qt.size(80, 80)
                source: row.model.iconSource
            }
            // A plain column: its height follows the wrapped lines' real heights, which
            // a layout only learns after it has placed them (the lines then overlapped).
            Column {
                id: lines
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                spacing: 2
                RowLayout {
                    spacing: 6
                    Text {
                        objectName: "rowName"
                        Accessible.ignored: true
                        text: row.model.name
                        font.pixelSize: VsType.px(14)
                        font.weight: Font.DemiBold
                        color: VsColors.primaryText
                        elide: Text.ElideMiddle
                        Layout.maximumWidth: content.width - 120
                    }
                    // What left it behind, on this computer ("Flatpak", "Snap"); read
                        // first in the row's description.
                    Text {
                        objectName: "rowKind"
                        Accessible.ignored: true
                        visible: row.model.kind !== ""
                        text: row.model.kind
                        font.pixelSize: VsType.px(11)
                        color: VsColors.secondaryText
                    }
                    Image {
                        objectName: "cautionMark"
                        visible: row.caution !== ""
                        Layout.preferredWidth: 14
                        Layout.preferredHeight: 14
                        sourceSize: Qt.size(28, 28)
                        source: Symbols.url("exclamationmark.triangle.fill", VsColors.caution)
                        ToolTip.visible: cautionHover.hovered
                        ToolTip.text: row.caution
                        HoverHandler { id: cautionHover }
                    }
                }
                Text {
                    visible: row.model.path !== ""
                    Accessible.ignored: true
                    width: lines.width
                    text: row.model.path
                    font.pixelSize: VsType.px(12)
                    color: VsColors.secondaryText
                    elide: Text.ElideMiddle
                    // Cut short: the whole path where the pointer rests.
                    ToolTip.visible: truncated && pathHover.hovered
                    ToolTip.text: text
                    HoverHandler { id: pathHover }
                }
                Text {
                    objectName: "rowDetail"
                    Accessible.ignored: true
                    visible: row.detail !== ""
                    width: lines.width
                    text: row.detail
                    font.pixelSize: VsType.px(11)
                    color: VsColors.secondaryText
                    wrapMode: Text.Wrap
                }
                // The further files the row deletes, each shown before it goes.
                Text {
                    objectName: "rowAlsoDeleted"
                    Accessible.ignored: true
                    visible: row.alsoDeleted !== ""
                    width: lines.width
                    text: row.alsoDeleted
                    font.pixelSize: VsType.px(11)
                    color: VsColors.secondaryText
                    wrapMode: Text.WrapAnywhere
                }
                Text {
                    objectName: "rowCaution"
                    Accessible.ignored: true
                    visible: row.caution !== ""
                    width: lines.width
                    text: row.caution
                    font.pixelSize: VsType.px(11)
                    color: VsColors.caution
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "rowFailure"
                    Accessible.ignored: true
                    visible: row.failure !== ""
                    width: lines.width
                    text: row.failure
                    font.pixelSize: VsType.px(11)
                    color: VsColors.failure
                    elide: Text.ElideMiddle
                }
            }
            TapHandler {
                acceptedButtons: Qt.LeftButton
                onTapped: row.toggle()
            }
        }
        VsInlineButton {
            objectName: "rowSize"
            text: row.model.sizeText
            fontSize: 14
            bold: true
            focusPolicy: Qt.NoFocus
            Accessible.name: strings.format("SHOW_ITEM_IN_FINDER", [row.model.name, row.model.sizeText])
            onClicked: row.reveal()
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: row.rowMenu().popup()
    }
    Component {
        id: contextMenuComponent
        Menu {
            id: menu
            objectName: "rowMenu"
            // Each item takes a screen reader's "Press" as a click (the menu closes as after one).
            MenuItem {
                text: strings.text("SHOW_IN_FINDER")
                Accessible.name: text
                Accessible.onPressAction: { menu.close(); row.reveal() }
                onTriggered: row.reveal()
            }
            MenuItem {
                objectName: "alwaysKeep"
                text: strings.text("ALWAYS_KEEP")
                Accessible.role: Accessible.MenuItem
                Accessible.name: strings.text("ALWAYS_KEEP")
                Accessible.onPressAction: { menu.close(); row.mainViewModel.alwaysKeep(row.rowObject) }
                onTriggered: row.mainViewModel.alwaysKeep(row.rowObject)
            }
        }
    }
}
