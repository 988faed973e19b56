import QtQuick
import Relikto

// The yellow activity indicator, "CLEANING" and the path being deleted right now.
Column {
    id: view
    objectName: "cleaningView"
    property string file: ""
    spacing: 16
    padding: 20

    VsActionView {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 32
        height: 32
        color: VsColors.yellow
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: strings.text("CLEANING")
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: VsColors.secondaryText
    }
    Text {
        objectName: "cleaningFile"
        visible: view.file !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        width: 384
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WrapAnywhere
        text: view.file
        font.pixelSize: 12
        color: VsColors.secondaryText
    }
}
