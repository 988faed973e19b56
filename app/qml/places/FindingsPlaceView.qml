import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// The cleanup or the privacy place in the one place view: its symbol, title and
// subtitle, what the last search could not read, the categories and findings as rows,
// and its empty state. Before critical traces go, the model's question is asked here.
PlaceView {
    id: view
    property alias viewModel: view.place
    property string title: ""
    property string subtitle: ""
    property string symbol: ""
    property string searchingText: ""
    property string emptyText: ""
    property bool showsSeverity: false

    hasRows: place.rows.count > 0
    spacing: 10
    footerGap: 20
    noteMargins: 16

    heading: [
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
        },
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: VsColors.separator
        }
    ]
    // What could not be read is named with its reason, never shown as empty.
    notices: Repeater {
            model: view.place.unreadable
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
    progress: Component {
        Item {
            PlaceProgressView {
                objectName: view.place.isCleaning ? "placeCleaning" : "placeSearching"
                anchors.centerIn: parent
                symbol: view.symbol
                title: view.place.isCleaning ? strings.text("CLEANING") : view.searchingText
                detail: view.place.isCleaning ? view.place.file
                        : view.place.currentCategory !== "" ? view.place.currentCategory : ""
                progress: view.place.progress
                counts: view.place.isCleaning ? "" : view.place.searchProgressText
                place: view.place
                cleaning: view.place.isCleaning
            }
        }
    }
    list: Component {
        FindingsList {
            viewModel: view.place
            showsSeverity: view.showsSeverity
        }
    }
    empty: Component {
        Item {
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
                onClicked: view.place.startSearch()
            }
        }
    }

    ConfirmDialog {
        id: confirm
        title: strings.text("CONFIRM_DELETE_TITLE")
        message: view.place.confirmationText
        confirmText: strings.text("CONFIRM_DELETE")
        onConfirmed: view.place.confirmCleaning()
        onCancelled: view.place.cancelCleaning()
    }
    Connections {
        target: view.place
        function onConfirmationRequested() { confirm.open() }
    }
}
