import QtQuick
import QtQuick.Controls
import Relikto

// A place's categories and findings as one scrolling list. Keys: Up/Down (Home/End,
// Page Up/Down) move the current row, Space ticks it, Left/Right fold and unfold a category.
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

    Keys.onSpacePressed: viewModel.toggleRow(currentIndex)
    Keys.onLeftPressed: if (currentItem && currentItem.model.isCategory && currentItem.model.expanded) viewModel.toggleExpanded(currentIndex)
    Keys.onRightPressed: if (currentItem && currentItem.model.isCategory && !currentItem.model.expanded) viewModel.toggleExpanded(currentIndex)
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Home) { currentIndex = 0; event.accepted = true }
        else if (event.key === Qt.Key_End) { currentIndex = count - 1; event.accepted = true }
        else if (event.key === Qt.Key_PageDown) { currentIndex = Math.min(count - 1, currentIndex + 8); event.accepted = true }
        else if (event.key === Qt.Key_PageUp) { currentIndex = Math.max(0, currentIndex - 8); event.accepted = true }
    }

    delegate: FindingRow {
        width: list.width - 14
        viewModel: list.viewModel
        showsSeverity: list.showsSeverity
        isCurrent: ListView.isCurrentItem
        listFocused: list.activeFocus
    }
}
