import QtQuick
import QtQuick.Controls

// The desktop's plain push button with the kit's keyboard manners: the focus mark rings
// it, Return and Enter press it as Space does, and a screen reader's "Press" clicks it.
// Its frame is the kit's (VsPickerBackground), its text follows the desktop's font size.
Button {
    id: button
    font.pixelSize: VsType.px(13)
    // Reached with Tab (a click does not leave a ring behind); focused any way, it shows the ring.
    focusPolicy: Qt.TabFocus
    background: VsPickerBackground { control: button }

    VsFocusRing {
        shown: button.activeFocus
        outset: 2
        radius: 5
    }
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
    Accessible.onPressAction: if (enabled) clicked()
    // Hidden while it has the focus (a granted card's button, a dismissed notice's): the
    // focus goes on to the next control that shows, never stays on nothing.
    onVisibleChanged: if (!visible && activeFocus) Qt.callLater(() => {
        const next = button.nextItemInFocusChain(true)
        if (button.activeFocus && next && next !== button && next.visible) next.forceActiveFocus(Qt.TabFocusReason)
    })
}
