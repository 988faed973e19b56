import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.folderlistmodel
import Relikto

// The open panel: shows one folder's subfolders. The confirm button chooses the folder
// shown, or the subfolder selected in the list; a double click opens a subfolder, the
// arrow goes up. Answers `chosen(url)` or `cancelled()` exactly once per open().
Dialog {
    id: dialog
    objectName: "folderChooserDialog"

    property url folder
    property string prompt: ""
    property int selectedIndex: -1
    property bool answered: false
    signal chosen(url folder)
    signal cancelled()

    function show(start, confirmText) {
        folder = start
        prompt = confirmText
        selectedIndex = -1
        answered = false
        open()
    }
    function choose() {
        answered = true
        chosen(selectedIndex >= 0 ? folders.get(selectedIndex, "fileUrl") : folder)
        close()
    }
    function openFolder(url) {
        folder = url
        selectedIndex = -1
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(560, parent ? parent.width - 40 : 560)
    height: Math.min(520, parent ? parent.height - 40 : 520)
    modal: true
    padding: 16
    closePolicy: Popup.CloseOnEscape
    onClosed: if (!answered) { answered = true; cancelled() }

    background: Rectangle {
        radius: 12
        color: VsColors.card
        border.color: VsColors.cardBorder
    }

    FolderListModel {
        id: folders
        folder: dialog.folder
        showFiles: false
        showHidden: false
        showDirsFirst: true
        sortCaseSensitive: false
    }

    header: RowLayout {
        spacing: 8
        Item { implicitWidth: 8 }
        Button {
            objectName: "folderUp"
            Layout.topMargin: 16
            implicitWidth: 36
            text: "\u2191"
            enabled: folders.parentFolder.toString() !== ""
            onClicked: dialog.openFolder(folders.parentFolder)
        }
        Text {
            objectName: "folderPath"
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.rightMargin: 16
            text: decodeURIComponent(dialog.folder.toString().replace(/^file:\/\//, ""))
            elide: Text.ElideLeft
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: VsColors.primaryText
        }
    }

    contentItem: Rectangle {
        color: VsColors.background
        border.color: VsColors.separator
        radius: 6
        ListView {
            id: list
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            model: folders
            ScrollBar.vertical: ScrollBar {}
            delegate: Rectangle {
                id: entry
                required property int index
                required property string fileName
                required property url fileUrl
                width: list.width
                height: 32
                color: index === dialog.selectedIndex ? VsColors.accent : "transparent"
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    spacing: 8
                    Image {
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 20
                        sourceSize: Qt.size(40, 40)
                        source: "image://relikto/named/folder"
                    }
                    Text {
                        Layout.fillWidth: true
                        text: entry.fileName
                        elide: Text.ElideRight
                        font.pixelSize: 14
                        color: entry.index === dialog.selectedIndex ? "#ffffff" : VsColors.primaryText
                    }
                }
                TapHandler {
                    onTapped: dialog.selectedIndex = entry.index
                    onDoubleTapped: dialog.openFolder(entry.fileUrl)
                }
            }
        }
    }

    footer: RowLayout {
        spacing: 10
        Item { Layout.fillWidth: true }
        Button {
            objectName: "folderCancel"
            Layout.bottomMargin: 16
            text: strings.text("CANCEL")
            onClicked: dialog.close()
        }
        VsProminentButtonStyle {
            objectName: "folderConfirm"
            Layout.bottomMargin: 16
            Layout.rightMargin: 16
            tint: VsColors.accent
            text: dialog.prompt
            onClicked: dialog.choose()
        }
    }
}
