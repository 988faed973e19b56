import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// One place beside the leftovers (cleanup categories or privacy traces) on its model:
// a title line, what the last cleaning run could not delete, then the searching or
// cleaning screen, the list with the footer, or an empty state. Before critical traces
// go, the model's question is asked here.
ColumnLayout {
    id: view
    property var viewModel
    property string title: ""
    property string subtitle: ""
    property string symbol: ""
    property string searchingText: ""
    property string emptyText: ""
    property bool showsSeverity: false

    readonly property bool hasRows: viewModel.rows.count > 0
    readonly property bool busy: viewModel.isSearching || viewModel.isCleaning || !viewModel.hasSearched
    // Focused while it searched (nothing to focus then): its rows take the focus once shown.
    onBusyChanged: if (!busy && activeFocus) Qt.callLater(focusList)
    // Gives the rows the focus; false while there are none to show.
    function focusList() {
        if (!list.visible) return false
        list.forceActiveFocus()
        return true
    }
    spacing: 10

    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        Image {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            sourceSize: Qt.size(80, 80)
            source: Symbols.url(view.symbol, VsColors.accent, true)
        }
        // A plain column: its height follows the wrapped subtitle's real height.
        Column {
            id: heading
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            spacing: 2
            Text {
                objectName: "placeTitle"
                width: heading.width
                text: view.title
                font.pixelSize: VsType.px(20)
                elide: Text.ElideRight
                font.weight: Font.DemiBold
                color: VsColors.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "placeSubtitle"
                width: heading.width
                text: view.subtitle
                font.pixelSize: VsType.px(13)
                color: VsColors.secondaryText
                wrapMode: Text.WordWrap
            }
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: VsColors.separator
    }

    StoppedNote {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        place: view.viewModel
    }
    CleaningFailuresView {
        Layout.fillWidth: true
        viewModel: view.viewModel
    }
    // What could not be read is named with its reason, never shown as empty.
    Repeater {
        model: view.viewModel.unreadable
        delegate: Text {
            objectName: "unreadableTrace"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: strings.format("TRACE_UNREADABLE", [modelData.path, modelData.reason])
            wrapMode: Text.Wrap
            font.pixelSize: VsType.px(13)
            color: VsColors.caution
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    // The searching or cleaning screen, the list with its footer, or the empty state, in
    // one body that always fills the rest: anchored, so a screen that comes back is laid
    // out at once (a layout kept the footer where an earlier screen had left it).
    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        Item {
            visible: view.busy
            anchors.fill: parent
            PlaceProgressView {
                objectName: view.viewModel.isCleaning ? "placeCleaning" : "placeSearching"
                anchors.centerIn: parent
                symbol: view.symbol
                title: view.viewModel.isCleaning ? strings.text("CLEANING") : view.searchingText
                detail: view.viewModel.isCleaning ? view.viewModel.file
                        : view.viewModel.currentCategory !== "" ? view.viewModel.currentCategory : ""
                progress: view.viewModel.progress
                counts: view.viewModel.isCleaning ? "" : view.viewModel.searchProgressText
                place: view.viewModel
                cleaning: view.viewModel.isCleaning
            }
        }

        FindingsList {
            id: list
            visible: !view.busy && view.hasRows
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: placeFooter.top
            anchors.bottomMargin: 10
            viewModel: view.viewModel
            showsSeverity: view.showsSeverity
        }
        ResultsFooter {
            id: placeFooter
            visible: !view.busy && view.hasRows
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: implicitHeight
            gap: 20
            viewModel: view.viewModel
        }
        Item {
            visible: !view.busy && !view.hasRows
            anchors.fill: parent
            VsEmptyView {
                id: placeEmpty
                objectName: "placeEmpty"
                anchors.centerIn: parent
                symbol: "checkmark.circle.fill"
                text: view.emptyText
                imageSize: 64
                color: VsColors.green
            }
            VsButton {
                objectName: "emptyRefresh"
                anchors.top: placeEmpty.bottom
                anchors.topMargin: 16
                anchors.horizontalCenter: parent.horizontalCenter
                text: strings.text("REFRESH")
                onClicked: view.viewModel.startSearch()
            }
        }
    }
    ResultsShortcuts {
        enabled: view.visible && !view.busy
        hasRows: view.hasRows
        footer: placeFooter
        viewModel: view.viewModel
    }

    ConfirmDialog {
        id: confirm
        title: strings.text("CONFIRM_DELETE_TITLE")
        message: view.viewModel.confirmationText
        confirmText: strings.text("CONFIRM_DELETE")
        onConfirmed: view.viewModel.confirmCleaning()
        onCancelled: view.viewModel.cancelCleaning()
    }
    Connections {
        target: view.viewModel
        function onConfirmationRequested() { confirm.open() }
    }
}
