import QtQuick
import Relikto

// A severity as a coloured capsule holding its word: colour is never the only signal.
Rectangle {
    id: badge
    objectName: "severityBadge"
    property int severity: 0  // 0 low ... 3 critical
    property string text: ""

    readonly property color tint: [VsColors.green, VsColors.yellow, VsColors.orange, VsColors.red][Math.max(0, Math.min(3, severity))]
    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, VsColors.dark ? 0.28 : 0.18)
    border.color: tint

    Accessible.role: Accessible.StaticText
    Accessible.name: label.text

    Text {
        id: label
        objectName: "severityText"
        anchors.centerIn: parent
        text: badge.text
        font.pixelSize: 11
        font.weight: Font.DemiBold
        // Dark text on the light capsule, light text on the dark one: readable in both.
        color: VsColors.dark ? Qt.lighter(badge.tint, 1.3) : Qt.darker(badge.tint, 1.8)
    }
}
