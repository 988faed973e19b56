import QtQuick
import QtQuick.Controls

// A text button that reads like a link: accent-coloured label, underlined while hovered.
// Reached with Tab; Space, Return or Enter press it; the focus mark rings it.
AbstractButton {
    id: button
    property real fontSize: 14
    property bool bold: false

    padding: 2
    hoverEnabled: true
    focusPolicy: Qt.TabFocus

    contentItem: Text {
        text: button.text
        color: button.enabled ? VsColors.link : VsColors.disabledText
        opacity: button.pressed ? 0.6 : 1
        font.pixelSize: VsType.px(button.fontSize)
        font.weight: button.bold ? Font.DemiBold : Font.Normal
        font.underline: button.hovered && button.enabled
    }
    background: Item {
        VsFocusRing {
            shown: button.activeFocus
            radius: 4
        }
    }
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
    // A screen reader's "Press" presses it, as a click does.
    Accessible.onPressAction: if (enabled) clicked()
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
