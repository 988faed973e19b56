import QtQuick
import QtQuick.Controls
import Relikto

// A place's searching or cleaning screen: its symbol, what is happening, a progress bar
// with the run's fraction, and the category being searched or the entry being deleted.
Column {
    id: view
    objectName: "placeProgressView"
    property string symbol: ""
    property string title: ""
    property string detail: ""
    property real progress: 0
    // How far a search is ("Measured 12 of 30 items · 1.2 MB so far"); "" for none.
    property string counts: ""
    // The place whose run this is (its Stop); `cleaning` picks what Stop is said to do.
    property var place
    property bool cleaning: false
    // The width it may take: its parent's.
    readonly property real room: parent ? parent.width : 360
    spacing: 14

    // What the progress bar's value interface reads.
    readonly property real from: 0
    readonly property real to: 1
    readonly property real value: progress
    Accessible.role: Accessible.ProgressBar
    Accessible.name: view.title
    Accessible.description: view.counts === "" ? view.detail
                            : view.detail === "" ? view.counts : view.detail + ". " + view.counts

    Image {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 72
        height: 72
        sourceSize: Qt.size(144, 144)
        source: Symbols.url(view.symbol, VsColors.accent, true)
    }
    Text {
        objectName: "progressTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        text: view.title
        font.pixelSize: VsType.px(15)
        font.weight: Font.DemiBold
        color: VsColors.secondaryText
    }
    ProgressBar {
        objectName: "progressBar"
        Accessible.ignored: true
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(320, view.room)
        from: 0
        to: 1
        value: view.progress
        background: Rectangle {
            implicitHeight: 6
            radius: 3
            color: VsColors.separator
        }
        contentItem: Item {
            implicitHeight: 6
            Rectangle {
                width: parent.width * view.progress
                height: parent.height
                radius: 3
                color: VsColors.accent
            }
        }
    }
    Text {
        objectName: "progressDetail"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(VsType.px(360), view.room)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WrapAnywhere
        maximumLineCount: 2
        text: view.detail
        font.pixelSize: VsType.px(12)
        color: VsColors.secondaryText
    }
    Text {
        objectName: "progressCounts"
        Accessible.ignored: true
        visible: text !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        text: view.counts
        font.pixelSize: VsType.px(12)
        color: VsColors.secondaryText
    }
    StopButton {
        anchors.horizontalCenter: parent.horizontalCenter
        place: view.place
        description: strings.text(view.cleaning ? "STOP_CLEANING_DESCRIPTION" : "STOP_SEARCH_DESCRIPTION")
    }
}
