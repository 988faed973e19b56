import QtQuick
import QtQuick.Layouts
import Relikto

// The application's icon beside its title and a one-line description.
RowLayout {
    spacing: 16

    Image {
        Layout.preferredWidth: 128
        Layout.preferredHeight: 128
        sourceSize: Qt.size(256, 256)
        source: "image://relikto/named/AppIcon"
    }
    ColumnLayout {
        Layout.alignment: Qt.AlignVCenter
        spacing: 8
        Text {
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
            Layout.maximumWidth: 460
        }
    }
}
