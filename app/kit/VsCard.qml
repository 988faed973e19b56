import QtQuick

// A slightly raised panel with curved corners holding one row of content.
Item {
    id: card
    default property alias content: holder.data
    property real radius: 12
    property real padding: 12

    implicitWidth: holder.childrenRect.width + 2 * padding
    implicitHeight: holder.childrenRect.height + 2 * padding

    // Two soft layers below the panel stand in for its shadow.
    Rectangle {
        anchors.fill: panel
        anchors.topMargin: 2
        anchors.bottomMargin: -3
        radius: card.radius + 1
        color: VsColors.shadowFar
    }
    Rectangle {
        anchors.fill: panel
        anchors.bottomMargin: -1
        radius: card.radius
        color: VsColors.shadowNear
    }
    Rectangle {
        id: panel
        anchors.fill: parent
        radius: card.radius
        color: VsColors.card
        border.color: VsColors.cardBorder
        border.width: 1
    }
    Item {
        id: holder
        anchors.fill: parent
        anchors.margins: card.padding
    }
}
