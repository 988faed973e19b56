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
    spacing: 14

    Accessible.role: Accessible.ProgressBar
    Accessible.name: view.title
    Accessible.description: view.detail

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
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: VsColors.secondaryText
    }
    ProgressBar {
        objectName: "progressBar"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 320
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
        width: 360
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WrapAnywhere
        maximumLineCount: 2
        text: view.detail
        font.pixelSize: 12
        color: VsColors.secondaryText
    }
}
