import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// The layout both permission cards share: icon, title and description, then a green
// check mark once granted or the "GRANT_PERMISSION" button. To a screen reader the
// card is a group named by its title and state ("granted"), described by its text; the
// button says what it grants ("Grant access to Library").
VsCard {
    id: card
    property string iconSource: ""
    property string title: ""
    property string description: ""
    // The description as shown: the text of `description`, unless a card sets its own.
    property string descriptionText: strings.text(description)
    property string buttonText: strings.text("GRANT_PERMISSION")
    property string buttonAccessibleName: strings.format("GRANT_PERMISSION_FOR", [strings.text(card.title)])
    property bool granted: false
    // The folder does not exist here: neither a grant button nor a check mark.
    property bool absent: false
    signal grantPressed()

    implicitHeight: row.implicitHeight + 2 * padding

    Accessible.role: Accessible.Grouping
    Accessible.name: strings.format("PERMISSION_CARD", [strings.text(card.title),
                                    strings.text(card.absent ? "PERMISSION_ABSENT"
                                                 : card.granted ? "PERMISSION_GRANTED" : "PERMISSION_MISSING")])
    Accessible.description: card.descriptionText

    RowLayout {
        id: row
        width: card.width - 2 * card.padding
        spacing: 12

        Image {
            Layout.preferredWidth: 64
            Layout.preferredHeight: 64
            Layout.margins: 8
            Accessible.ignored: true
            sourceSize: Qt.size(128, 128)
            source: card.iconSource
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                text: strings.text(card.title)
                Accessible.ignored: true
                font.pixelSize: VsType.px(15)
                font.weight: Font.DemiBold
                color: VsColors.primaryText
            }
            Text {
                objectName: "cardDescription"
                Layout.fillWidth: true
                text: card.descriptionText
                Accessible.ignored: true
                font.pixelSize: VsType.px(14)
                color: VsColors.secondaryText
                wrapMode: Text.WordWrap
            }
        }
        Image {
            objectName: "grantedMark"
            visible: card.granted && !card.absent
            Layout.preferredWidth: 80
            Layout.preferredHeight: 24
            Layout.margins: 8
            fillMode: Image.PreserveAspectFit
            sourceSize: Qt.size(48, 48)
            source: Symbols.url("checkmark.circle.fill", VsColors.green)
            Accessible.role: Accessible.Graphic
            Accessible.name: strings.text("PERMISSION_GRANTED")
        }
        VsProminentButtonStyle {
            objectName: "grantButton"
            visible: !card.granted && !card.absent
            Layout.margins: 8
            tint: VsColors.prominent
            cornerRadius: 6
            text: card.buttonText
            Accessible.name: card.buttonAccessibleName
            onClicked: card.grantPressed()
        }
    }
}
