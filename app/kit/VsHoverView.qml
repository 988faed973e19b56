import QtQuick

// A container that shows a translucent accent-coloured background with curved corners
// behind its padded content while the pointer is over it, and the focus mark around it
// while `focusShown` holds.
Item {
    id: view
    default property alias content: holder.data
    property real padding: 8
    property real radius: 8
    readonly property bool hovered: hover.hovered
    property bool focusShown: false

    implicitWidth: holder.childrenRect.width + 2 * padding
    implicitHeight: holder.childrenRect.height + 2 * padding

    Rectangle {
        anchors.fill: parent
        radius: view.radius
        color: VsColors.accent
        opacity: view.hovered ? (VsColors.dark ? 0.18 : 0.12) : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }
    VsFocusRing {
        shown: view.focusShown
        outset: -1
        radius: view.radius
    }
    HoverHandler { id: hover }
    Item {
        id: holder
        anchors.fill: parent
        anchors.margins: view.padding
    }
}
