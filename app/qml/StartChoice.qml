import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// The first window when no place was given: this computer, a Mac disk mounted here, or
// a folder. The remembered place has the focus.
ApplicationWindow {
    id: window
    objectName: "startChoiceWindow"

    title: strings.text("TITLE")
    width: 800
    height: 640
    minimumWidth: 620
    minimumHeight: 480
    visible: true
    color: VsColors.background

    palette.window: VsColors.background
    palette.windowText: VsColors.primaryText
    palette.base: VsColors.field
    palette.text: VsColors.primaryText
    palette.button: VsColors.button
    palette.buttonText: VsColors.primaryText
    palette.highlight: VsColors.selection
    palette.highlightedText: VsColors.onFill

    Binding { target: VsColors; property: "dark"; value: appearance.dark }

    // Many mounted disks or a large font push choices below the fold: the one reached
    // with Tab scrolls into view.
    onActiveFocusItemChanged: {
        const item = activeFocusItem
        const flick = scroller.contentItem
        let inside = false
        for (let p = item; p && !inside; p = p.parent)
            inside = flick && p === flick.contentItem
        if (!inside)
            return
        const top = item.mapToItem(flick.contentItem, 0, 0).y - 12
        const bottom = top + item.height + 24
        if (top < flick.contentY)
            flick.contentY = Math.max(0, top)
        else if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.min(bottom - flick.height, flick.contentHeight - flick.height)
    }

    ScrollView {
        id: scroller
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: parent.width
            spacing: 14

            Text {
                objectName: "startTitle"
                Layout.topMargin: 36
                Layout.alignment: Qt.AlignHCenter
                text: strings.text("START_TITLE")
                font.pixelSize: VsType.px(22)
                font.weight: Font.DemiBold
                color: VsColors.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            // Said where it is seen, above the choices, until the next choice.
            Text {
                objectName: "folderError"
                visible: startChoice.folderError !== ""
                Layout.fillWidth: true
                Layout.leftMargin: 40
                Layout.topMargin: 8
                Layout.rightMargin: 40
                text: startChoice.folderError
                wrapMode: Text.Wrap
                font.pixelSize: VsType.px(13)
                color: VsColors.failure
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            // A volume with several homes: whose leftovers to look for.
            Text {
                objectName: "homesHeading"
                visible: startChoice.homes.length > 0
                Layout.fillWidth: true
                Layout.leftMargin: 40
                Layout.rightMargin: 40
                Layout.topMargin: 12
                text: strings.format("START_WHICH_HOME", [startChoice.homesVolume.split("/").pop() || "/"])
                wrapMode: Text.Wrap
                font.pixelSize: VsType.px(13)
                font.weight: Font.DemiBold
                color: VsColors.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Repeater {
                id: homeChoices
                model: startChoice.homes
                StartChoiceOption {
                    required property var modelData
                    required property int index
                    objectName: "choiceHome" + index
                    Layout.fillWidth: true
                    Layout.leftMargin: 40
                    Layout.rightMargin: 40
                    iconSource: "qrc:/Relikto/images/icons/folder.svg"
                    title: modelData.name
                    detail: "/Users/" + modelData.name
                    lastUsed: modelData.lastUsed
                    onActivated: startChoice.chooseHome(index)
                    Component.onCompleted: {
                        if (modelData.lastUsed || (index === 0 && !startChoice.homes.some(h => h.lastUsed)))
                            forceActiveFocus()
                    }
                }
            }
            Text {
                objectName: "homesMore"
                visible: startChoice.homes.length > 0 && startChoice.homesMore
                Layout.leftMargin: 40
                text: strings.text("START_MORE_HOMES")
                font.pixelSize: VsType.px(13)
                color: VsColors.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            StartChoiceOption {
                id: thisComputer
                objectName: "choiceThisComputer"
                Layout.fillWidth: true
                Layout.leftMargin: 40
                Layout.rightMargin: 40
                Layout.topMargin: 12
                iconSource: "qrc:/Relikto/images/icons/folder.svg"
                title: strings.text("START_THIS_COMPUTER")
                detail: strings.text("START_THIS_COMPUTER_INFO")
                lastUsed: startChoice.remembered === "this-computer"
                focus: startChoice.remembered === "this-computer" || startChoice.remembered === ""
                onActivated: startChoice.chooseThisComputer()
            }

            Text {
                Layout.leftMargin: 40
                Layout.topMargin: 12
                text: strings.text("START_MAC_DISKS")
                font.pixelSize: VsType.px(13)
                font.weight: Font.DemiBold
                color: VsColors.secondaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "noMacDisks"
                visible: startChoice.volumes.length === 0
                Layout.leftMargin: 40
                text: strings.text("START_NO_MAC_DISKS")
                font.pixelSize: VsType.px(13)
                color: VsColors.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Repeater {
                model: startChoice.volumes
                StartChoiceOption {
                    required property var modelData
                    required property int index
                    objectName: "choiceVolume" + index
                    Layout.fillWidth: true
                    Layout.leftMargin: 40
                    Layout.rightMargin: 40
                    iconSource: "qrc:/Relikto/images/icons/drive.svg"
                    title: modelData.name
                    detail: modelData.readOnly ? modelData.path + " — " + strings.text("START_READ_ONLY")
                                               : modelData.path
                    warning: modelData.readOnly
                    lastUsed: startChoice.remembered === modelData.path
                    focus: startChoice.remembered === modelData.path
                    onActivated: startChoice.chooseVolume(modelData.path)
                }
            }
            StartChoiceOption {
                objectName: "choiceFolder"
                Layout.fillWidth: true
                Layout.leftMargin: 40
                Layout.rightMargin: 40
                iconSource: "qrc:/Relikto/images/icons/drive.svg"
                title: strings.text("START_CHOOSE_FOLDER")
                detail: strings.text("START_CHOOSE_FOLDER_INFO")
                onActivated: startChoice.chooseFolder()
            }
            Item { Layout.preferredHeight: 24 }
        }
    }

    FolderChooserDialog {
        id: folderDialog
        onChosen: folder => folderChooser.choose(folder.toString())
        onCancelled: folderChooser.cancel()
    }
    Connections {
        target: folderChooser
        function onRequested(directory, prompt) { folderDialog.show(directory, prompt) }
    }
}
