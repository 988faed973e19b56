import QtQuick
import QtQuick.Layouts
import Relikto

// What the leftovers say above their rows (the modern and the legacy results alike): on
// a read-only mount nothing can be deleted; an application whose Info.plist could not
// be read is named, its paths folded open on request.
ColumnLayout {
    id: notices
    property var viewModel
    property bool pathsShown: false
    spacing: 6

    Text {
        objectName: "readOnlyNotice"
        visible: notices.viewModel.readOnlyReason !== ""
        Layout.fillWidth: true
        Layout.topMargin: 12
        text: notices.viewModel.readOnlyReason
        wrapMode: Text.Wrap
        font.pixelSize: VsType.px(13)
        color: VsColors.caution
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
    RowLayout {
        visible: notices.viewModel.unreadableApplicationsNote !== ""
        Layout.fillWidth: true
        Layout.topMargin: 12
        spacing: 8
        Text {
            objectName: "unreadableApplicationsNote"
            Layout.fillWidth: true
            text: notices.viewModel.unreadableApplicationsNote
            wrapMode: Text.Wrap
            font.pixelSize: VsType.px(13)
            color: VsColors.caution
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.description: notices.viewModel.unreadableApplicationsPaths
        }
        VsInlineButton {
            objectName: "unreadableApplicationsToggle"
            // Only a note that names places has paths to fold open.
            visible: notices.viewModel.unreadableApplicationsPaths !== ""
            text: strings.text(notices.pathsShown ? "HIDE_PATHS" : "SHOW_PATHS")
            onClicked: notices.pathsShown = !notices.pathsShown
        }
    }
    Text {
        objectName: "unreadableApplicationsPaths"
        visible: notices.pathsShown && notices.viewModel.unreadableApplicationsNote !== ""
        Layout.fillWidth: true
        Layout.leftMargin: 16
        text: notices.viewModel.unreadableApplicationsPaths
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font.pixelSize: VsType.px(12)
        color: VsColors.secondaryText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
