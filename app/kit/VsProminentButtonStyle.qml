import QtQuick
import QtQuick.Controls

// A filled button: white text on a strong fill (red unless told otherwise) with 7-point
// corners; dimmed while disabled. Space, Return or Enter press it; the focus mark
// rings it.
Button {
    id: button
    property color tint: VsColors.red
    property real cornerRadius: 7

    hoverEnabled: true
    leftPadding: 16
    rightPadding: 16
    topPadding: 7
    bottomPadding: 7

    contentItem: Text {
        text: button.text
        color: "#ffffff"
        font.pixelSize: VsType.px(14)
        font.weight: Font.DemiBold
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitWidth: 80
        implicitHeight: 30
        radius: button.cornerRadius
        color: button.pressed ? Qt.darker(button.tint, 1.2)
                              : button.hovered ? Qt.lighter(button.tint, 1.08) : button.tint
        opacity: button.enabled ? 1 : 0.4
        VsFocusRing {
            shown: button.visualFocus
            radius: button.cornerRadius + 3
        }
    }
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    // A screen reader's "Press" presses it, as a click does.
    Accessible.onPressAction: if (enabled) clicked()
}
