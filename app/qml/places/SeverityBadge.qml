import QtQuick
import Relikto

// A severity as a coloured capsule holding its word: colour is never the only signal.
Rectangle {
    id: badge
    objectName: "severityBadge"
    property int severity: 0  // 0 low ... 3 critical
    property string text: ""

    readonly property color tint: VsColors.severityTint(severity)
    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: VsColors.severityFill(severity)
    border.color: tint

    Accessible.role: Accessible.StaticText
    Accessible.name: label.text

    Text {
        id: label
        objectName: "severityText"
        anchors.centerIn: parent
        text: badge.text
        font.pixelSize: VsType.px(11)
        font.weight: Font.DemiBold
        // Dark text on the light capsule, light text on the dark one: readable in both.
        color: VsColors.severityText(badge.severity)
    }
}
