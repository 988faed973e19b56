import QtQuick
import QtQuick.Controls
import Relikto

// The category's icon above an indeterminate progress bar and "SEARCHING"; a screen
// reader reads the bar, named "SEARCHING".
Column {
    id: view
    objectName: "searchingView"
    property string icon: ""
    // The place whose search this is (its Stop).
    property var place
    // The width it may take: its parent's.
    readonly property real room: parent ? parent.width : 384
    spacing: 16

    Image {
        visible: view.icon !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        width: 128
        height: 128
        sourceSize: Qt.size(256, 256)
        source: view.icon
    }
    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        ProgressBar {
            id: bar
            objectName: "searchingProgress"
            indeterminate: true
            Accessible.name: strings.text("SEARCHING")
            width: Math.min(384, view.room)
            background: Rectangle {
                implicitHeight: 6
                radius: 3
                color: VsColors.separator
            }
            // An accent segment sweeping across the track.
            contentItem: Item {
                implicitHeight: 6
                clip: true
                Rectangle {
                    id: sweep
                    width: bar.width / 3
                    height: parent.height
                    radius: 3
                    color: VsColors.accent
                    NumberAnimation on x {
                        from: -sweep.width / 2
                        to: bar.width
                        duration: 1200
                        loops: Animation.Infinite
                        running: bar.visible
                    }
                }
            }
        }
        Text {
            Accessible.ignored: true
            width: Math.min(VsType.px(384), view.room)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: strings.text("SEARCHING")
            font.pixelSize: VsType.px(12)
            color: VsColors.secondaryText
        }
    }
    StopButton {
        anchors.horizontalCenter: parent.horizontalCenter
        place: view.place
        description: strings.text("STOP_SEARCH_DESCRIPTION")
    }
}
