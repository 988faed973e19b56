import QtQuick
import QtQuick.Controls

// A text button that reads like a link: accent-coloured label, underlined while hovered.
AbstractButton {
    id: button
    property real fontSize: 14
    property bool bold: false

    padding: 2
    hoverEnabled: true
    focusPolicy: Qt.TabFocus

    contentItem: Text {
        text: button.text
        color: button.enabled ? VsColors.accent : VsColors.secondaryText
        opacity: button.pressed ? 0.6 : 1
        font.pixelSize: button.fontSize
        font.weight: button.bold ? Font.DemiBold : Font.Normal
        font.underline: button.hovered && button.enabled
    }
    background: Item {}
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
