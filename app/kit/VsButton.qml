import QtQuick
import QtQuick.Controls

// The desktop's plain push button with the kit's keyboard manners: the focus mark rings
// it, Return and Enter press it as Space does, and a screen reader's "Press" clicks it.
Button {
    id: button

    VsFocusRing {
        shown: button.visualFocus
        outset: 2
        radius: 5
    }
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.onPressAction: if (enabled) clicked()
}
