import QtQuick
import QtQuick.Controls
import Relikto

// The scrolling list of result rows; rows are built as they scroll into view.
// Keyboard: Up/Down, Home/End and Page Up/Down move the current row and keep it in
// view; Space ticks or unticks it; Return, Enter or Ctrl+O show it in the file manager;
// the context menu key (or Shift+F10) opens its menu; Delete asks `deleteRequested`.
ListView {
    id: list
    objectName: "resultList"
    property var viewModel
    signal deleteRequested()

    clip: true
    spacing: 12
    model: viewModel.results
    reuseItems: true
    boundsBehavior: Flickable.StopAtBounds
    activeFocusOnTab: true
    keyNavigationEnabled: true
    highlightFollowsCurrentItem: false
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

    Accessible.role: Accessible.List
    Accessible.name: strings.text("LEFTOVERS")

    delegate: ResultView {
        width: list.width - 14
        mainViewModel: list.viewModel
    }

    // Rows a page holds: what Page Up/Down move by.
    readonly property int pageRows: currentItem ? Math.max(1, Math.floor(height / (currentItem.height + spacing))) : 1
    function moveTo(index) {
        if (count === 0) return
        currentIndex = Math.max(0, Math.min(count - 1, index))
        positionViewAtIndex(currentIndex, ListView.Contain)
    }
    // A new set of rows (search, filter, sort) keeps a current row: the same place, or the last.
    property int keptIndex: 0
    function keepCurrent() {
        if (count > 0 && currentIndex < 0) currentIndex = Math.min(keptIndex, count - 1)
    }
    onCountChanged: Qt.callLater(keepCurrent)
    onActiveFocusChanged: if (activeFocus) keepCurrent()
    Connections {
        target: list.model
        function onModelReset() { Qt.callLater(list.keepCurrent) }
    }
    onCurrentIndexChanged: {
        if (currentIndex < 0) return
        keptIndex = currentIndex
        positionViewAtIndex(currentIndex, ListView.Contain)
    }

    Keys.onPressed: event => {
        const ctrl = (event.modifiers & Qt.ControlModifier) !== 0
        if (event.key === Qt.Key_Home) list.moveTo(0)
        else if (event.key === Qt.Key_End) list.moveTo(list.count - 1)
        else if (event.key === Qt.Key_PageUp) list.moveTo(list.currentIndex - list.pageRows)
        else if (event.key === Qt.Key_PageDown) list.moveTo(list.currentIndex + list.pageRows)
        else if (event.key === Qt.Key_Space && !ctrl && list.currentItem) list.currentItem.toggle()
        else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter || (ctrl && event.key === Qt.Key_O))
                 && list.currentItem) list.currentItem.reveal()
        else if ((event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)))
                 && list.currentItem) list.currentItem.openMenu()
        else if (event.key === Qt.Key_Delete) list.deleteRequested()
        else return
        event.accepted = true
    }
}
