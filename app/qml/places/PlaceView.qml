import QtQuick
import QtQuick.Layouts
import Relikto

// One place of the window, whatever it lists (the leftovers, cleanup, privacy): its
// heading, the stopped note, the place's own notices, the one failure card, and one
// body: the searching or cleaning screen, the rows with the footer (the selection,
// "SELECT_ALL", "UNSELECT_ALL", "REFRESH", "DELETE_FILES"), or the empty state; below
// the body what the place adds. The place plugs in its own parts; the shell holds the
// keys every place has (ResultsShortcuts), acting on the place shown only. It decides
// nothing: what a part shows and does is its place model's.
ColumnLayout {
    id: view
    // The PlaceModel shown.
    property var place
    // Whether the place has rows to show (its list model's count).
    property bool hasRows: false
    // The place's parts: items laid out in a column each (give them Layout.fillWidth)...
    property alias heading: headingColumn.data
    property alias notices: noticesColumn.data
    // What the place adds below the body: shown after a run, when it has something to show.
    property alias below: belowColumn.data
    // ...and components for the body: the searching or cleaning screen (made once), the
    // rows (with focusList's forceActiveFocus and, for the leftovers, moveTo()), the empty
    // state.
    property Component progress
    property Component list
    property Component empty
    // The footer's look (the legacy results have a plainer one) and its room.
    property bool legacyFooter: false
    property real footerGap: 24
    property real footerMargins: 0
    // Ctrl+1 and Ctrl+2 sort the rows (a place with a sort order).
    property bool sorts: false
    // Room around the notes above the body.
    property real noteMargins: 0
    property real failuresMargin: 0
    // The object name of the results (the rows, the footer or the empty state), which
    // exist only while no run is under way.
    property string resultsName: ""

    readonly property bool busy: place.isSearching || place.isCleaning || !place.hasSearched
    // The rows' item (the list), once made.
    readonly property alias rows: listHolder.item
    readonly property alias footer: footer

    // Focused while it searched (nothing to focus then): its rows take the focus once shown.
    onBusyChanged: if (!busy && activeFocus) Qt.callLater(focusList)
    // Gives the rows the focus; false while there are none to show.
    function focusList() {
        if (view.busy || !view.hasRows || !listHolder.item) return false
        listHolder.item.forceActiveFocus()
        return true
    }

    ColumnLayout {
        id: headingColumn
        Layout.fillHeight: false
        Layout.fillWidth: true
        spacing: view.spacing
    }
    StoppedNote {
        Layout.fillWidth: true
        Layout.leftMargin: view.noteMargins
        Layout.rightMargin: view.noteMargins
        place: view.place
    }
    // A part with nothing to show takes no room, nor the spacing before it.
    ColumnLayout {
        id: noticesColumn
        Layout.fillHeight: false
        Layout.fillWidth: true
        Layout.topMargin: implicitHeight > 0 ? 0 : -view.spacing
        spacing: view.spacing
    }
    CleaningFailuresView {
        Layout.fillWidth: true
        Layout.topMargin: view.failuresMargin
        viewModel: view.place
    }

    // One body that always fills the rest: anchored, so a screen that comes back is laid
    // out at once (a layout kept the footer where an earlier screen had left it).
    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        // Made once and kept, hidden between runs: a screen reader following the progress
        // bar finds the same one from the first moment of a run.
        Loader {
            visible: view.busy
            anchors.fill: parent
            sourceComponent: view.progress
        }
        Item {
            objectName: view.resultsName
            visible: !view.busy
            anchors.fill: parent

            Loader {
                id: listHolder
                focus: true
                visible: view.hasRows
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: footer.top
                anchors.bottomMargin: 10
                sourceComponent: view.list
            }
            ResultsFooter {
                id: footer
                visible: view.hasRows
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: view.footerMargins
                height: implicitHeight
                gap: view.footerGap
                legacy: view.legacyFooter
                viewModel: view.place
            }
            Loader {
                visible: !view.hasRows
                anchors.fill: parent
                sourceComponent: view.empty
            }
        }
    }
    ColumnLayout {
        id: belowColumn
        Layout.fillHeight: false
        visible: !view.busy
        Layout.fillWidth: true
        Layout.topMargin: implicitHeight > 0 ? 0 : -view.spacing
        spacing: view.spacing
    }

    ResultsShortcuts {
        enabled: view.visible && !view.busy
        hasRows: view.hasRows
        footer: footer
        viewModel: view.place
        sorts: view.sorts
    }
}
