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
    // A plain column: its height follows the wrapped description's real height, however
    // deep the layouts around it are.
    Item {
        id: texts
        Layout.alignment: Qt.AlignVCenter
        Layout.fillWidth: true
        implicitWidth: Math.max(title.implicitWidth, Math.min(description.implicitWidth, VsType.px(460)))
        implicitHeight: column.implicitHeight
        Column {
            id: column
            width: texts.width
            spacing: 8
            Text {
                id: title
                width: texts.width
                elide: Text.ElideRight
                text: strings.text("TITLE")
                font.pixelSize: VsType.px(22)
                font.weight: Font.DemiBold
                color: VsColors.primaryText
            }
            Text {
                id: description
                width: Math.min(texts.width, VsType.px(460))
                text: strings.text("HEADER")
                font.pixelSize: VsType.px(14)
                color: VsColors.secondaryText
                wrapMode: Text.WordWrap
            }
        }
    }
}
