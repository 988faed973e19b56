import QtQuick
import QtQuick.Layouts
import Relikto

// The application's icon beside its title and a one-line description.
// It takes the room it needs up to its parent's width; the description wraps within it.
RowLayout {
    spacing: 16
    Layout.fillWidth: true
    Layout.maximumWidth: implicitWidth

    Image {
        Layout.preferredWidth: 128
        Layout.preferredHeight: 128
        sourceSize: Qt.size(256, 256)
        source: "image://relikto/named/AppIcon"
    }
    ColumnLayout {
        Layout.alignment: Qt.AlignVCenter
        Layout.fillWidth: true
        spacing: 8
        Text {
            Layout.fillWidth: true
            elide: Text.ElideRight
            text: strings.text("TITLE")
            font.pixelSize: VsType.px(22)
            font.weight: Font.DemiBold
            color: VsColors.primaryText
        }
        Text {
            text: strings.text("HEADER")
            font.pixelSize: VsType.px(14)
            color: VsColors.secondaryText
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
            Layout.maximumWidth: VsType.px(460)
        }
    }
}
