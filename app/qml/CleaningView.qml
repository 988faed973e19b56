import QtQuick
import Relikto

// The activity indicator, "CLEANING" and the path being deleted right now. To a
// screen reader the indicator is a progress bar named "CLEANING" whose value counts the
// items begun out of `total`, described by where the item being deleted is.
Column {
    id: view
    objectName: "cleaningView"
    property string file: ""
    property int done: 0
    property int total: 0
    // "CLEANING", or "MOVING_TO_TRASH" for a run that moves to the Trash.
    property string title: strings.text("CLEANING")
    // The place whose cleaning run this is (its Stop).
    property var place
    spacing: 16
    padding: 20
    // The width it may take: its parent's.
    readonly property real room: parent ? parent.width - 2 * padding : 384

    VsActionView {
        objectName: "cleaningProgress"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 32
        height: 32
        color: VsColors.activity
        // What the progress bar's value interface reads.
        readonly property real from: 0
        readonly property real to: view.total
        readonly property real value: view.done
        Accessible.role: Accessible.ProgressBar
        Accessible.name: view.title
        Accessible.description: view.file
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        Accessible.ignored: true
        text: view.title
        font.pixelSize: VsType.px(15)
        font.weight: Font.DemiBold
        color: VsColors.secondaryText
    }
    Text {
        objectName: "cleaningFile"
        Accessible.ignored: true
        visible: view.file !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(VsType.px(384), view.room)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WrapAnywhere
        text: view.file
        font.pixelSize: VsType.px(12)
        color: VsColors.secondaryText
    }
    StopButton {
        anchors.horizontalCenter: parent.horizontalCenter
        place: view.place
        description: strings.text("STOP_CLEANING_DESCRIPTION")
    }
}
