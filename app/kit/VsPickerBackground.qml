import QtQuick
import QtQuick.Controls

// A picker's (or push button's) frame in the kit's colours: its fill and a boundary that
// reads at 3:1 against the window in both schemes; dimmed with its control.
Rectangle {
    property var control
    implicitWidth: 60
    implicitHeight: 28
    radius: 5
    color: control && control.down ? Qt.darker(VsColors.button, 1.08) : VsColors.button
    border.color: VsColors.buttonBorder
    opacity: control && !control.enabled ? 0.6 : 1
}
