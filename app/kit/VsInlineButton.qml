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
    // Hidden while it has the focus (a granted card's button, a dismissed notice's): the
    // focus goes on to the next control that shows, never stays on nothing.
    onVisibleChanged: if (!visible && activeFocus) Qt.callLater(() => {
        const next = button.nextItemInFocusChain(true)
        if (button.activeFocus && next && next !== button && next.visible) next.forceActiveFocus(Qt.TabFocusReason)
    })
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
