import QtQuick
import QtQuick.Controls
import Relikto

// A place's categories and findings as one scrolling list. Keys: Up/Down (Home/End,
// Page Up/Down) move the current row and keep it in view, Space ticks it, Left/Right fold and unfold a category.
ListView {
    id: list
    objectName: "findingsList"
    property var viewModel
    property bool showsSeverity: false

    clip: true
    spacing: 4
    model: viewModel.rows
    boundsBehavior: Flickable.StopAtBounds
    activeFocusOnTab: true
    keyNavigationEnabled: true
    highlightFollowsCurrentItem: false
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
    Accessible.role: Accessible.List
    Accessible.name: strings.text(showsSeverity ? "PLACE_PRIVACY" : "PLACE_CLEANUP")

    Keys.onSpacePressed: if (currentIndex >= 0) {
        positionViewAtIndex(currentIndex, ListView.Contain)
        viewModel.toggleRow(currentIndex)
    }
    Keys.onLeftPressed: if (currentItem && currentItem.model.isCategory && currentItem.model.expanded) viewModel.toggleExpanded(currentIndex)
    Keys.onRightPressed: if (currentItem && currentItem.model.isCategory && !currentItem.model.expanded) viewModel.toggleExpanded(currentIndex)
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Home) { currentIndex = 0; event.accepted = true }
        else if (event.key === Qt.Key_End) { currentIndex = count - 1; event.accepted = true }
        else if (event.key === Qt.Key_PageDown) { currentIndex = Math.min(count - 1, currentIndex + pageRows); event.accepted = true }
        else if (event.key === Qt.Key_PageUp) { currentIndex = Math.max(0, currentIndex - pageRows); event.accepted = true }
    }
    // Rows a page holds: what Page Up/Down move by.
    readonly property int pageRows: currentItem ? Math.max(1, Math.floor(height / (currentItem.height + spacing))) : 8
    // The current row is always in view: moved by keys, or kept after the rows changed.
    onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
    // Focused with rows but none current: the first.
    onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
    onCountChanged: if (count > 0 && currentIndex >= count) currentIndex = count - 1

    delegate: FindingRow {
        width: list.width - 14
        viewModel: list.viewModel
        showsSeverity: list.showsSeverity
        isCurrent: ListView.isCurrentItem
        listFocused: list.activeFocus
    }
}
