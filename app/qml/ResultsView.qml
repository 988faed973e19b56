import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// The results (macOS 12 and later): the rows and the footer, or an empty state. The
// sort picker and the search field sit in the toolbar band (ContentView).
// Keyboard: the list has the focus; Ctrl+A and Ctrl+Shift+A do what "SELECT_ALL" and
// "UNSELECT_ALL" do, Ctrl+R and F5 search again, Ctrl+1 and Ctrl+2 sort by size and by
// name; the Delete key on the list asks once before deleting.
ColumnLayout {
    id: view
    objectName: "resultsView"
    property var viewModel
    readonly property bool hasRows: viewModel.results.count > 0
    spacing: 8

    // Every change of the stored order, from the picker or elsewhere, re-sorts.
    Connections {
        target: settings
        function onSortByChanged() { view.viewModel.sortResults(settings.sortBy) }
    }

    // Makes the first row the current one (a new filter's first match).
    function showFirstRow() { list.moveTo(0) }
    // Gives the rows the focus; false while there are none to show.
    function focusList() {
        if (!view.hasRows) return false
        list.forceActiveFocus()
        return true
    }

    ResultsShortcuts {
        enabled: view.visible
        hasRows: view.hasRows
        footer: footer
        viewModel: view.viewModel
        sorts: true
    }
    DeleteConfirmation {
        id: confirmation
        onConfirmed: view.viewModel.startCleaning()
    }

    ResultsNotices {
        Layout.fillWidth: true
        viewModel: view.viewModel
    }
    CleaningFailuresView {
        Layout.fillWidth: true
        Layout.topMargin: 12
        viewModel: view.viewModel
    }
    ResultList {
        id: list
        focus: true
        visible: view.hasRows
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.topMargin: 12
        viewModel: view.viewModel
        onDeleteRequested: if (view.viewModel.hasSelection) confirmation.ask(view.viewModel.deleteQuestion())
    }
    ResultsFooter {
        id: footer
        visible: view.hasRows
        Layout.fillWidth: true
        gap: 24
        viewModel: view.viewModel
    }
    KeepAndUndoBar {
        Layout.fillWidth: true
        viewModel: view.viewModel
    }

    Item {
        visible: !view.hasRows
        Layout.fillWidth: true
        Layout.fillHeight: true

        VsEmptyView {
            objectName: "noFilterResults"
            visible: view.viewModel.isFiltering
            anchors.centerIn: parent
            symbol: "magnifyingglass.circle.fill"
            text: strings.text("NO_FILTER_RESULTS")
            imageSize: 96
            color: VsColors.accent
        }
        // From macOS 14 the system's content-unavailable look: a grey symbol and a title.
        VsEmptyView {
            id: noResults
            objectName: "noResults"
            visible: !view.viewModel.isFiltering
            anchors.centerIn: parent
            symbol: "checkmark.circle.fill"
            text: strings.text("NO_RESULTS")
            imageSize: reliktoApp.macVersion >= 14 ? 64 : 96
            color: reliktoApp.macVersion >= 14 ? VsColors.secondaryText : VsColors.green
        }
        VsButton {
            objectName: "emptyRefresh"
            visible: noResults.visible
            anchors.top: noResults.bottom
            anchors.topMargin: 16
            anchors.horizontalCenter: parent.horizontalCenter
            text: strings.text("REFRESH")
            onClicked: view.viewModel.startSearch()
        }
    }
}
