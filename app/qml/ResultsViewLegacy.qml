import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// The results before macOS 12: the same rows, a plainer footer, no sort picker and no
// search field; an empty search shows the green seal. The same keys as the modern
// results, without sorting.
ColumnLayout {
    id: view
    objectName: "resultsView"
    property var viewModel
    readonly property bool hasRows: viewModel.results.count > 0
    spacing: 8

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
        Layout.margins: 12
        gap: 8
        legacy: true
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
            id: noResults
            objectName: "noResults"
            anchors.centerIn: parent
            symbol: "checkmark.seal.fill"
            text: strings.text("NO_RESULTS")
            imageSize: 96
            color: VsColors.green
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
