import QtQuick
import QtQuick.Controls
import Relikto

// The one window: its size limits, its colours and the folder dialog behind the
// permission cards. Closing it ends the process.
ApplicationWindow {
    id: window
    objectName: "mainWindow"

    // Content size limits by macOS version; the ideal size is the first size.
    readonly property size minSizeRegular: Qt.size(620, 640)
    readonly property size minSizeSonoma: Qt.size(800, 760)
    readonly property size idealSize: Qt.size(800, 800)
    readonly property size minSize: reliktoApp.macVersion >= 14 ? minSizeSonoma : minSizeRegular

    title: strings.text("TITLE")
    width: idealSize.width
    height: idealSize.height
    minimumWidth: minSize.width
    minimumHeight: minSize.height
    visible: true
    color: content.color

    palette.window: VsColors.background
    palette.windowText: VsColors.primaryText
    palette.base: VsColors.field
    palette.alternateBase: VsColors.card
    palette.text: VsColors.primaryText
    palette.button: VsColors.button
    palette.buttonText: VsColors.primaryText
    palette.highlight: VsColors.selection
    palette.highlightedText: VsColors.onFill
    palette.placeholderText: VsColors.secondaryText
    palette.mid: VsColors.separator
    palette.dark: VsColors.paletteDark
    palette.light: VsColors.paletteLight

    Binding { target: VsColors; property: "dark"; value: appearance.dark }
    Binding { target: VsType; property: "scale"; value: appearance.textScale }
    Binding { target: VsColors; property: "desktopAccent"; value: appearance.accentColor }

    ContentView {
        id: content
        anchors.fill: parent
    }

    // The focus is always on a control that shows: when what had it goes away (a granted
    // card's button, a dismissed notice, a closed question, a place switched away) the
    // screen's own control takes it.
    onActiveFocusItemChanged: Qt.callLater(content.keepFocus)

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
