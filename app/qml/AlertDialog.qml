import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// A modal alert with a title, a message and one dismiss button.
Dialog {
    id: alert
    property string message: ""

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: Math.min(420, parent ? parent.width - 40 : 420)
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    topPadding: 8

    background: Rectangle {
        radius: 12
        color: VsColors.card
        border.color: VsColors.cardBorder
    }
    header: Text {
        text: alert.title
        topPadding: 20
        leftPadding: 20
        rightPadding: 20
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: VsColors.primaryText
        elide: Text.ElideRight
    }
    footer: Item {
        implicitHeight: 56
        VsProminentButtonStyle {
            objectName: "alertDismiss"
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.top: parent.top
            tint: VsColors.accent
            text: strings.text("OK")
            onClicked: alert.close()
        }
    }
    // The message wraps to the width the dialog gives it; only its height flows back.
    contentItem: Item {
        implicitHeight: message.implicitHeight
        Text {
            id: message
            width: parent.width
            text: alert.message
            font.pixelSize: 14
            color: VsColors.secondaryText
            wrapMode: Text.WordWrap
        }
    }
}
