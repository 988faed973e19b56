import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// The layout both permission cards share: icon, title and description, then a green
// check mark once granted or the "GRANT_PERMISSION" button.
VsCard {
    id: card
    property string iconSource: ""
    property string title: ""
    property string description: ""
    // The description as shown: the text of `description`, unless a card sets its own.
    property string descriptionText: strings.text(description)
    property string buttonText: strings.text("GRANT_PERMISSION")
    property bool granted: false
    signal grantPressed()

    implicitHeight: row.implicitHeight + 2 * padding

    RowLayout {
        id: row
        width: card.width - 2 * card.padding
        spacing: 12

        Image {
            Layout.preferredWidth: 64
            Layout.preferredHeight: 64
            Layout.margins: 8
            sourceSize: Qt.size(128, 128)
            source: card.iconSource
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                text: strings.text(card.title)
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: VsColors.primaryText
            }
            Text {
                objectName: "cardDescription"
                Layout.fillWidth: true
                text: card.descriptionText
                font.pixelSize: 14
                color: VsColors.secondaryText
                wrapMode: Text.WordWrap
            }
        }
        Image {
            objectName: "grantedMark"
            visible: card.granted
            Layout.preferredWidth: 80
            Layout.preferredHeight: 24
            Layout.margins: 8
            fillMode: Image.PreserveAspectFit
            sourceSize: Qt.size(48, 48)
            source: Symbols.url("checkmark.circle.fill", VsColors.green)
        }
        VsProminentButtonStyle {
            objectName: "grantButton"
            visible: !card.granted
            Layout.margins: 8
            tint: VsColors.accent
            cornerRadius: 6
            text: card.buttonText
            onClicked: card.grantPressed()
        }
    }
}
