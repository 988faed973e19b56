import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// One row of a place's list: a category's header (fold button, tri-state tick, symbol,
// name, description, item count, severity, total) or one of its findings (tick, icon,
// name, path or how many paths a group holds, details, severity, size). A finding's
// caution and what a category's search skipped are said in the caution colour, on the
// row and in its accessible description. A click on the content ticks; the model
// decides what a tick means.
Rectangle {
    id: row
    objectName: model.isCategory ? "categoryRow" : "findingRow"
    property var viewModel
    property bool showsSeverity: false
    property bool isCurrent: false
    property bool listFocused: false

    required property int index
    required property var model

    readonly property int checkState: model.checkState
    implicitHeight: layout.implicitHeight + 16
    radius: 8
    color: model.isCategory ? VsColors.categoryRow : "transparent"
    // The focus mark: the current row while the list has the keyboard focus.
    VsFocusRing {
        shown: row.isCurrent && row.listFocused
        outset: -1
        radius: row.radius
    }
    Accessible.focusable: true
    Accessible.focused: isCurrent && listFocused

    Accessible.role: Accessible.CheckBox
    Accessible.name: model.name
    // A group says how many paths it holds, as its row shows.
    Accessible.description: [model.isCategory ? model.description : model.path, model.countText, model.sizeText,
                             showsSeverity ? model.severityText : "", model.detailText,
                             model.caution, model.skippedText]
                            .filter(t => t !== "").join(", ")
    Accessible.checkable: true
    Accessible.checked: checkState === Qt.Checked
    Accessible.checkStateMixed: checkState === Qt.PartiallyChecked
    Accessible.onToggleAction: viewModel.toggleRow(index)
    Accessible.onPressAction: viewModel.toggleRow(index)

    RowLayout {
        id: layout
        x: 8
        y: 8
        width: row.width - 16
        spacing: 10

        // Categories fold; findings are indented under them.
        Item {
            Layout.preferredWidth: row.model.isCategory ? 18 : 30
            Layout.preferredHeight: 18
            Image {
                objectName: "foldButton"
                visible: row.model.isCategory
                anchors.fill: parent
                sourceSize: Qt.size(36, 36)
                source: Symbols.url(row.model.expanded ? "chevron.down" : "chevron.right", VsColors.secondaryText)
                Accessible.role: Accessible.Button
                Accessible.name: strings.text(row.model.expanded ? "COLLAPSE" : "EXPAND") + ", " + row.model.name
                Accessible.onPressAction: row.viewModel.toggleExpanded(row.index)
                TapHandler { onTapped: row.viewModel.toggleExpanded(row.index) }
            }
        }
        RowLayout {
            id: content
            objectName: "rowContent"
            Layout.fillWidth: true
            spacing: 10

            Image {
                objectName: "tick"
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
                sourceSize: Qt.size(36, 36)
                source: Symbols.url(row.checkState === Qt.Checked ? "checkmark.circle.fill"
                                    : row.checkState === Qt.PartiallyChecked ? "minus.circle.fill" : "circle",
                                    VsColors.accent)
            }
            Image {
                Layout.preferredWidth: row.model.isCategory ? 28 : 22
                Layout.preferredHeight: Layout.preferredWidth
                sourceSize: Qt.size(56, 56)
                source: row.model.isCategory || row.model.iconSource === ""
                        ? Symbols.url(row.model.symbol, row.model.isCategory ? VsColors.accent : VsColors.secondaryText)
                        : row.model.iconSource
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        objectName: "rowName"
                        text: row.model.name
                        font.pixelSize: VsType.px(row.model.isCategory ? 14 : 13)
                        font.weight: row.model.isCategory ? Font.DemiBold : Font.Normal
                        color: VsColors.primaryText
                        elide: Text.ElideMiddle
                        // Its whole name while there is room; elided only when the row is narrow.
                        Layout.preferredWidth: implicitWidth
                        Layout.minimumWidth: Math.min(implicitWidth, 60)
                    }
                    SeverityBadge {
                        visible: row.showsSeverity
                        severity: row.model.severity
                        text: row.model.severityText
                    }
                    Text {
                        objectName: "rowCount"
                        visible: text !== ""
                        text: row.model.countText
                        font.pixelSize: VsType.px(12)
                        color: VsColors.secondaryText
                    }
                    Item { Layout.fillWidth: true }
                }
                Text {
                    objectName: "rowDescription"
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: row.model.isCategory ? row.model.description : row.model.path
                    font.pixelSize: VsType.px(12)
                    color: VsColors.secondaryText
                    elide: row.model.isCategory ? Text.ElideRight : Text.ElideMiddle
                    // Cut short: the whole text where the pointer rests.
                    ToolTip.visible: truncated && descriptionHover.hovered
                    ToolTip.text: text
                    HoverHandler { id: descriptionHover }
                }
                Text {
                    objectName: "rowDetails"
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: row.model.detailText
                    font.pixelSize: VsType.px(11)
                    color: VsColors.secondaryText
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "rowCaution"
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: row.model.caution
                    font.pixelSize: VsType.px(11)
                    color: VsColors.caution
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "rowSkipped"
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: row.model.skippedText
                    font.pixelSize: VsType.px(11)
                    color: VsColors.caution
                    wrapMode: Text.Wrap
                }
            }
            TapHandler {
                acceptedButtons: Qt.LeftButton
                onTapped: row.viewModel.toggleRow(row.index)
            }
        }
        Text {
            objectName: "rowSize"
            text: row.model.sizeText
            font.pixelSize: VsType.px(14)
            font.weight: row.model.isCategory ? Font.DemiBold : Font.Normal
            color: VsColors.primaryText
        }
    }
}
