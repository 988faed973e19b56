import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.folderlistmodel
import Relikto

// The open panel: shows one folder's subfolders. The confirm button chooses the folder
// shown, or the subfolder selected in the list; a double click opens a subfolder, the
// arrow goes up, never above the volume root. Paths are shown as on the Mac volume;
// application bundles are shown as applications, with their icons, and not entered. Answers `chosen(url)` or `cancelled()` exactly once per open().
// Keyboard: the list has the focus; Up/Down (Home/End) select, Return or Enter opens
// the selected folder, Backspace goes up, typing a name's first letters selects it;
// Tab reaches the arrow, Cancel and the confirm button (Return there chooses).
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
        list.forceActiveFocus()
    }
    function choose() {
        answered = true
        chosen(selectedIndex >= 0 ? folders.get(selectedIndex, "fileUrl") : folder)
        close()
    }
    function openFolder(url) {
        if (folderChooser.isApplication(url)) return
        folder = url
        selectedIndex = -1
        typed = ""
    }
    function select(index) {
        if (folders.count === 0) return
        selectedIndex = Math.max(0, Math.min(folders.count - 1, index))
        list.positionViewAtIndex(selectedIndex, ListView.Contain)
    }
    // The first subfolder whose name starts with what was typed within the last second.
    property string typed: ""
    function jumpTo(text) {
        typed += text.toLowerCase()
        typeAhead.restart()
        for (let i = 0; i < folders.count; ++i)
            if (folders.get(i, "fileName").toLowerCase().startsWith(typed)) return select(i)
    }
    Timer {
        id: typeAhead
        interval: 1000
        onTriggered: dialog.typed = ""
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(560, parent ? parent.width - 40 : 560)
    height: Math.min(520, parent ? parent.height - 40 : 520)
    modal: true
    padding: 16
    closePolicy: Popup.CloseOnEscape
    // Not drawn (the header is the path): what a screen reader names the dialog.
    title: strings.text("CHOOSE_FOLDER")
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
        VsButton {
            id: upButton
            objectName: "folderUp"
            KeyNavigation.tab: list
            KeyNavigation.backtab: confirmButton
            Layout.topMargin: 16
            implicitWidth: 36
            text: "\u2191"
            enabled: folderChooser.canGoUp(dialog.folder)
            onClicked: dialog.openFolder(folders.parentFolder)
            Accessible.name: strings.text("FOLDER_UP")
        }
        Text {
            objectName: "folderPath"
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.rightMargin: 16
            text: folderChooser.volumePath(dialog.folder)
            elide: Text.ElideLeft
            Accessible.name: strings.text("CURRENT_FOLDER")
            Accessible.description: text
            font.pixelSize: VsType.px(14)
            font.weight: Font.DemiBold
            color: VsColors.primaryText
        }
    }

    contentItem: Rectangle {
        color: VsColors.background
        border.color: VsColors.separator
        radius: 6
        VsFocusRing {
            shown: list.activeFocus
            outset: 2
            radius: 8
        }
        ListView {
            id: list
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            model: folders
            currentIndex: dialog.selectedIndex
            highlightFollowsCurrentItem: false
            keyNavigationEnabled: false
            activeFocusOnTab: true
            KeyNavigation.tab: cancelButton
            KeyNavigation.backtab: upButton
            ScrollBar.vertical: ScrollBar {}
            Accessible.role: Accessible.List
            Accessible.name: strings.text("FOLDERS")

            Keys.onPressed: event => {
                if (event.key === Qt.Key_Down) dialog.select(dialog.selectedIndex + 1)
                else if (event.key === Qt.Key_Up) dialog.select(dialog.selectedIndex - 1)
                else if (event.key === Qt.Key_Home) dialog.select(0)
                else if (event.key === Qt.Key_End) dialog.select(folders.count - 1)
                else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    if (dialog.selectedIndex >= 0) dialog.openFolder(folders.get(dialog.selectedIndex, "fileUrl"))
                } else if (event.key === Qt.Key_Backspace) {
                    if (folderChooser.canGoUp(dialog.folder)) dialog.openFolder(folders.parentFolder)
                } else if (event.text.length === 1 && event.text >= " " && !(event.modifiers & Qt.ControlModifier))
                    dialog.jumpTo(event.text)
                else return
                event.accepted = true
            }
            delegate: Rectangle {
                id: entry
                objectName: "folderEntry"
                required property int index
                required property string fileName
                required property url fileUrl
                readonly property bool application: folderChooser.isApplication(fileUrl)
                width: list.width
                height: 32
                color: index === dialog.selectedIndex ? VsColors.selection : "transparent"
                Accessible.role: Accessible.ListItem
                Accessible.name: entry.fileName
                Accessible.selectable: true
                Accessible.selected: entry.index === dialog.selectedIndex
                Accessible.onPressAction: dialog.selectedIndex = entry.index
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    spacing: 8
                    Image {
                        objectName: "folderEntryIcon"
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 20
                        sourceSize: Qt.size(40, 40)
                        source: entry.application ? folderChooser.applicationIcon(entry.fileUrl)
                                                  : "image://relikto/named/folder"
                    }
                    Text {
                        Layout.fillWidth: true
                        Accessible.ignored: true
                        text: entry.fileName
                        elide: Text.ElideRight
                        font.pixelSize: VsType.px(14)
                        color: entry.index === dialog.selectedIndex ? VsColors.onFill
                             : entry.application ? VsColors.secondaryText : VsColors.primaryText
                    }
                }
                TapHandler {
                    // An application is no folder to choose or enter.
                    onTapped: if (!entry.application) dialog.selectedIndex = entry.index
                    onDoubleTapped: dialog.openFolder(entry.fileUrl)
                }
            }
        }
    }

    footer: RowLayout {
        spacing: 10
        Item { Layout.fillWidth: true }
        VsButton {
            id: cancelButton
            objectName: "folderCancel"
            KeyNavigation.tab: confirmButton
            KeyNavigation.backtab: list
            Layout.bottomMargin: 16
            text: strings.text("CANCEL")
            onClicked: dialog.close()
        }
        VsProminentButtonStyle {
            id: confirmButton
            objectName: "folderConfirm"
            KeyNavigation.tab: upButton.enabled ? upButton : list
            KeyNavigation.backtab: cancelButton
            Layout.bottomMargin: 16
            Layout.rightMargin: 16
            tint: VsColors.prominent
            text: dialog.prompt
            onClicked: dialog.choose()
        }
    }
}
