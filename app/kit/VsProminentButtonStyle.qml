import QtQuick
import QtQuick.Controls

// A filled button: white text on a strong fill (the destructive red unless told
// otherwise) with 7-point corners; grey with grey text while disabled, in both schemes.
// Space, Return or Enter press it; the focus mark rings it. Its size follows its text.
Button {
    id: button
    property color tint: VsColors.destructive
    property real cornerRadius: 7

    hoverEnabled: true
    // Reached with Tab (a click does not leave a ring behind); focused any way, it shows the ring.
    focusPolicy: Qt.TabFocus
    leftPadding: 16
    rightPadding: 16
    topPadding: 7
    bottomPadding: 7

    contentItem: Text {
        text: button.text
        color: button.enabled ? VsColors.onFill : VsColors.disabledText
        font.pixelSize: VsType.px(14)
        font.weight: Font.DemiBold
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitWidth: 80
        implicitHeight: 30
        radius: button.cornerRadius
        color: !button.enabled ? VsColors.disabledFill
               : button.pressed ? Qt.darker(button.tint, 1.2)
               : button.hovered ? Qt.darker(button.tint, 1.08) : button.tint
        VsFocusRing {
            shown: button.activeFocus
            radius: button.cornerRadius + 3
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
}
