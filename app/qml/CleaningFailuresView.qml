import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// What the last cleaning run could not delete: each item where it is on the Mac
// volume, why, and how much of it is left, until the person dismisses it. A screen
// reader hears it as an alert named by its title.
VsCard {
    id: card
    objectName: "cleaningFailures"
    property var viewModel

    visible: viewModel.hasCleaningFailures
    implicitHeight: column.implicitHeight + 2 * padding
    Accessible.role: Accessible.AlertMessage
    Accessible.name: strings.text("CLEANING_FAILURES")

    ColumnLayout {
        id: column
        width: card.width - 2 * card.padding
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Image {
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
                sourceSize: Qt.size(36, 36)
                source: Symbols.url("exclamationmark.triangle.fill", VsColors.failure)
            }
            Text {
                objectName: "cleaningFailuresTitle"
                Layout.fillWidth: true
                text: strings.text("CLEANING_FAILURES")
                font.pixelSize: VsType.px(14)
                font.weight: Font.DemiBold
                color: VsColors.primaryText
            }
            VsInlineButton {
                objectName: "dismissFailures"
                text: strings.text("DISMISS")
                onClicked: card.viewModel.dismissCleaningFailures()
            }
        }
        Repeater {
            model: card.viewModel.cleaningFailures
            delegate: ColumnLayout {
                objectName: "cleaningFailure"
                required property var modelData
                Layout.fillWidth: true
                Layout.leftMargin: 26
                spacing: 1
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        objectName: "failurePath"
                        Layout.fillWidth: true
                        text: modelData.path
                        font.pixelSize: VsType.px(12)
                        font.weight: Font.DemiBold
                        color: VsColors.primaryText
                        elide: Text.ElideMiddle
                    }
                    Text {
                        objectName: "failureRemaining"
                        visible: text !== ""
                        text: modelData.remaining
                        font.pixelSize: VsType.px(12)
                        color: VsColors.secondaryText
                    }
                }
                Text {
                    objectName: "failureReason"
                    Layout.fillWidth: true
                    text: modelData.reason
                    font.pixelSize: VsType.px(11)
                    color: VsColors.failure
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideMiddle
                }
            }
        }
    }
}
