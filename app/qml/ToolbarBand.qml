import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// The window's toolbar band in the application's "Toolbar" colour. While the results
// screen is shown it holds the sort picker, on this computer the kind picker, and the
// search field. focusSearch() gives
// the field the focus (Ctrl+F); Escape there clears it and asks `searchLeft`.
Rectangle {
    id: band
    property bool showsResultsControls: false
    property string searchText: ""
    signal searchEdited(string text)
    signal searchLeft()

    function focusSearch() {
        searchField.forceActiveFocus(Qt.ShortcutFocusReason)
        searchField.selectAll()
    }

    implicitHeight: Math.max(52, row.implicitHeight + 16)
    // The application's "Toolbar" colour from macOS 13; the window's own before.
    color: reliktoApp.macVersion >= 13 ? VsColors.toolbar : VsColors.background

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: VsColors.toolbarBorder
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 14
        spacing: 10

        // The title gives way to the controls where the band is narrow.
        Text {
            Accessible.ignored: true
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            elide: Text.ElideRight
            text: strings.text("TITLE")
            font.pixelSize: VsType.px(15)
            font.weight: Font.DemiBold
            color: VsColors.primaryText
        }
        VsPicker {
            id: sortPicker
            objectName: "sortPicker"
            visible: band.showsResultsControls
            model: settings.sortOptions
            textRole: "title"
            valueRole: "value"
            // Re-evaluated once the entries exist (count), then whenever the stored order changes.
            currentIndex: count > 0 ? indexOfValue(settings.sortBy) : -1
            Accessible.name: strings.text("SORT_BY")
            onActivated: index => settings.sortBy = valueAt(index)
        }
        // "When deleting": delete at once, or move to the Trash.
        VsPicker {
            id: whenDeletingPicker
            objectName: "whenDeletingPicker"
            visible: band.showsResultsControls
            model: settings.whenDeletingOptions
            textRole: "title"
            valueRole: "value"
            currentIndex: count > 0 ? indexOfValue(settings.whenDeleting) : -1
            Accessible.name: strings.text("WHEN_DELETING")
            ToolTip.visible: hovered
            ToolTip.text: strings.text("WHEN_DELETING")
            onActivated: index => settings.whenDeleting = valueAt(index)
        }
        // On this computer: every kind of leftover, or the rows of one (Flatpak, Snap, ...).
        VsPicker {
            id: kindPicker
            objectName: "kindPicker"
            visible: band.showsResultsControls && leftovers.kinds.length > 0
            model: [{ title: strings.text("ALL_KINDS"), value: "" }].concat(
                       leftovers.kinds.map(kind => ({ title: kind, value: kind })))
            textRole: "title"
            valueRole: "value"
            currentIndex: count > 0 ? indexOfValue(leftovers.kindFilter) : -1
            Accessible.name: strings.text("KIND_FILTER")
            ToolTip.visible: hovered
            ToolTip.text: strings.text("KIND_FILTER")
            onActivated: index => leftovers.filterKind(valueAt(index))
        }
        TextField {
            id: searchField
            objectName: "searchField"
            visible: band.showsResultsControls
            Layout.preferredWidth: VsType.px(220)
            Layout.minimumWidth: VsType.px(120)
            Layout.fillWidth: true
            Layout.maximumWidth: VsType.px(220)
            leftPadding: 30
            font.pixelSize: VsType.px(13)
            background: Rectangle {
                implicitHeight: 28
                radius: 5
                color: VsColors.field
                border.color: VsColors.fieldBorder
            }
            text: band.searchText
            onTextEdited: band.searchEdited(text)
            Accessible.name: strings.text("FILTER")
            VsFocusRing { shown: searchField.activeFocus; outset: 2; radius: 5 }
            Keys.onEscapePressed: {
                if (text !== "") band.searchEdited("")
                band.searchLeft()
            }
            Image {
                anchors.left: parent.left
                anchors.leftMargin: 9
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                sourceSize: Qt.size(28, 28)
                source: Symbols.url("magnifyingglass", VsColors.secondaryText)
            }
        }
    }
}
