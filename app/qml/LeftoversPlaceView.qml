import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// The leftovers in the one place view: the application's heading, the searching and
// cleaning screens, the read-only and unreadable-application notices, the result rows
// (the Delete key asks once before deleting), their empty states, and below them the
// keep list and undo. Before macOS 12 (`legacy`) the heading sits closer, the footer is
// plainer, rows are not sorted from the keyboard and an empty search shows the green
// seal. The sort picker and the search field sit in the toolbar band (ContentView).
PlaceView {
    id: view
    property bool legacy: false

    hasRows: place.results.count > 0
    spacing: 8
    sorts: !legacy
    failuresMargin: 12
    legacyFooter: legacy
    footerGap: legacy ? 8 : 24
    footerMargins: legacy ? 12 : 0
    resultsName: "resultsView"

    // Makes the first row the current one (a new filter's first match).
    function showFirstRow() { if (view.rows) view.rows.moveTo(0) }

    // Every change of the stored order, from the picker or elsewhere, re-sorts.
    Connections {
        target: settings
        enabled: !view.legacy
        function onSortByChanged() { view.place.sortResults(settings.sortBy) }
    }
    DeleteConfirmation {
        id: confirmation
        onConfirmed: view.place.startCleaning()
    }

    heading: AppHeading {
        Layout.fillWidth: true
        legacy: view.legacy
    }
    notices: ResultsNotices {
        Layout.fillWidth: true
        viewModel: view.place
    }
    // Searching wins over cleaning.
    progress: Component {
        Item {
            SearchingView {
                visible: view.place.isSearching || !view.place.isCleaning
                anchors.centerIn: parent
                icon: view.place.categoryIcon
                place: view.place
            }
            Loader {
                active: !view.place.isSearching && view.place.isCleaning
                anchors.centerIn: parent
                width: parent.width
                sourceComponent: CleaningView {
                    file: view.place.file
                    done: view.place.cleaningDone
                    total: view.place.cleaningTotal
                    title: view.place.cleaningTitle
                    place: view.place
                }
            }
        }
    }
    list: Component {
        ResultList {
            viewModel: view.place
            onDeleteRequested: if (view.place.hasSelection) confirmation.ask(view.place.deleteQuestion())
        }
    }
    empty: Component {
        Item {
            VsEmptyView {
                objectName: "noFilterResults"
                visible: !view.legacy && view.place.isFiltering
                anchors.centerIn: parent
                symbol: "magnifyingglass.circle.fill"
                text: strings.text("NO_FILTER_RESULTS")
                imageSize: 96
                color: VsColors.accent
            }
            // From macOS 14 the system's content-unavailable look: a grey symbol and a
            // title; before macOS 12 the green seal.
            VsEmptyView {
                id: noResults
                objectName: "noResults"
                visible: view.legacy || !view.place.isFiltering
                anchors.centerIn: parent
                symbol: view.legacy ? "checkmark.seal.fill" : "checkmark.circle.fill"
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
                onClicked: view.place.startSearch()
            }
        }
    }
    below: KeepAndUndoBar {
        Layout.fillWidth: true
        viewModel: view.place
    }
}
