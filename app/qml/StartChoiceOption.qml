import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// One place the start choice offers: an icon, a title and a line below it, on a card
// that is one button. The remembered place carries a "Last used" mark.
VsCard {
    id: option
    property string iconSource: ""
    property string title: ""
    property string detail: ""
    property bool warning: false
    property bool lastUsed: false
    signal activated()

    implicitWidth: 480
    implicitHeight: row.implicitHeight + 2 * padding
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: detail
    Accessible.onPressAction: option.activated()
    Keys.onReturnPressed: option.activated()
    Keys.onEnterPressed: option.activated()
    Keys.onSpacePressed: option.activated()

    Rectangle {
        anchors.fill: parent
        anchors.margins: -option.padding
        radius: option.radius
        color: "transparent"
        border.color: VsColors.accent
        border.width: option.activeFocus ? 2 : 0
    }
    RowLayout {
        id: row
        width: option.width - 2 * option.padding
        spacing: 12
        Image {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            Layout.margins: 4
            sourceSize: Qt.size(80, 80)
            source: option.iconSource
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                text: option.title
                font.pixelSize: VsType.px(15)
                font.weight: Font.DemiBold
                color: VsColors.primaryText
            }
            Text {
                Layout.fillWidth: true
                text: option.detail
                font.pixelSize: VsType.px(13)
                color: option.warning ? VsColors.caution : VsColors.secondaryText
                wrapMode: Text.WordWrap
            }
        }
        Text {
            visible: option.lastUsed
            text: strings.text("START_LAST_USED")
            font.pixelSize: VsType.px(12)
            color: VsColors.accent
        }
    }
    TapHandler { onTapped: option.activated() }
}
