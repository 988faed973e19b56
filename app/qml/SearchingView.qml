import QtQuick
import QtQuick.Controls
import Relikto

// The category's icon above a progress bar and "SEARCHING", then how far the search is
// ("Measured 120 of 340 folders · 1.2 GB so far"). The bar sweeps until something is
// found, then fills with the folders measured of those found; a screen reader reads the
// bar, named "SEARCHING", with that value and the counts as its description.
Column {
    id: view
    objectName: "searchingView"
    property string icon: ""
    // The place whose search this is (its Stop).
    property var place
    // How far the search is: what it found, and the line that says so.
    readonly property real found: place && place.searchFound > 0 ? place.searchFound : 0
    readonly property string countsText: place && place.searchProgressText ? place.searchProgressText : ""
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
            indeterminate: !(view.found > 0)
            from: 0
            to: view.found > 0 ? view.found : 1
            value: view.found > 0 ? view.place.searchMeasured : 0
            Accessible.name: strings.text("SEARCHING")
            Accessible.description: view.countsText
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
                    visible: !bar.indeterminate
                    width: bar.width * bar.visualPosition
                    height: parent.height
                    radius: 3
                    color: VsColors.accent
                }
                Rectangle {
                    id: sweep
                    visible: bar.indeterminate
                    width: bar.width / 3
                    height: parent.height
                    radius: 3
                    color: VsColors.accent
                    NumberAnimation on x {
                        from: -sweep.width / 2
                        to: bar.width
                        duration: 1200
                        loops: Animation.Infinite
                        running: bar.visible && bar.indeterminate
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
        Text {
            objectName: "searchingCounts"
            Accessible.ignored: true
            visible: text !== ""
            width: Math.min(VsType.px(384), view.room)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: view.countsText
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
