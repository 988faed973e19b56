import QtQuick

// The keyboard focus mark: a ring in the desktop's focus colour drawn just outside its
// parent while `shown` holds. Bind `shown` to the control's visualFocus (or to "current
// row of the focused list"); with `outset` negative the ring sits inside the parent.
Rectangle {
    objectName: "focusRing"
    property bool shown: false
    property real outset: 3

    anchors.fill: parent
    anchors.margins: -outset
    visible: shown
    color: "transparent"
    radius: 6
    border.width: 2
    border.color: VsColors.focus
}
