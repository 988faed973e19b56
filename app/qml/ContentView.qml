import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// The window's root view: the toolbar band, the header, a separator and the screen the
// main model's flags choose; once the permissions are granted, a sidebar of places
// beside it, and the cleanup and privacy places in its stead when chosen. White in
// light mode, the kit's background colour in dark.
// Ctrl+F focuses the search field; Escape there returns the focus to the rows.
Rectangle {
    id: root
    objectName: "contentView"

    enum Screen { Permissions, Searching, Cleaning, Results }

    // Text of the toolbar's search field; it outlives the results screen.
    property string searchText: ""
    readonly property int screen: !mainModel.isAuthenticated ? ContentView.Screen.Permissions
                                : leftovers.isSearching ? ContentView.Screen.Searching
                                : leftovers.isCleaning ? ContentView.Screen.Cleaning
                                : ContentView.Screen.Results
    readonly property bool legacy: reliktoApp.macVersion < 12
    // The sidebar of places comes after the permission screen.
    readonly property bool showsPlaces: mainModel.isAuthenticated

    color: VsColors.background
    // A new filter makes its first match the current row.
    onSearchTextChanged: {
        leftovers.filter(searchText)
        Qt.callLater(firstMatch)
    }
    function firstMatch() {
        const results = root.screen === ContentView.Screen.Results && screenLoader.item ? screenLoader.item.item : null
        if (results && results.showFirstRow) results.showFirstRow()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolbarBand {
            id: band
            Layout.fillWidth: true
            showsResultsControls: root.screen === ContentView.Screen.Results && !root.legacy
                                  && places.showsLeftovers
            searchText: root.searchText
            onSearchEdited: text => root.searchText = text
            onSearchLeft: root.focusResults()
        }

        // Once the permissions are granted, the places beside the screens.
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            PlacesSidebar {
                visible: root.showsPlaces
                Layout.fillHeight: true
                placesModel: places
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 20
                spacing: 0
                visible: !root.showsPlaces || places.showsLeftovers

                HeaderView {
                    Layout.alignment: Qt.AlignHCenter
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.margins: root.legacy ? 0 : 20
                    Layout.leftMargin: root.legacy ? 16 : 20
                    Layout.rightMargin: root.legacy ? 16 : 20
                    implicitHeight: 1
                    color: VsColors.separator
                }
                Loader {
                    id: screenLoader
                    objectName: "screenLoader"
                    focus: true
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    sourceComponent: [permissions, searching, cleaning, results][root.screen]
                }
            }
            StackLayout {
                id: placesStack
                objectName: "placesStack"
                visible: root.showsPlaces && !places.showsLeftovers
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 20
                currentIndex: Math.max(0, places.current - 1)
                FindingsPlaceView {
                    objectName: "cleanupPlace"
                    viewModel: cleanupModel
                    title: strings.text("PLACE_CLEANUP")
                    subtitle: strings.text("CLEANUP_HEADER")
                    symbol: "sparkles"
                    searchingText: strings.text("SEARCHING_CLEANUP")
                    emptyText: strings.text("NO_CLEANUP_RESULTS")
                }
                FindingsPlaceView {
                    objectName: "privacyPlace"
                    viewModel: privacyModel
                    title: strings.text("PLACE_PRIVACY")
                    subtitle: strings.text("PRIVACY_HEADER")
                    symbol: "hand.raised"
                    searchingText: strings.text("SEARCHING_PRIVACY")
                    emptyText: strings.text("NO_PRIVACY_RESULTS")
                    showsSeverity: true
                }
            }
        }
    }

    Shortcut {
        enabled: band.showsResultsControls
        sequences: [StandardKey.Find]
        onActivated: band.focusSearch()
    }
    // Where the focus is on nothing that shows (or on no control), the screen's own control
    // takes it. A popup holds its own focus.
    // A control hidden with its place may keep the focus: look again after each change.
    Connections {
        target: places
        function onCurrentChanged() { Qt.callLater(root.keepFocus) }
    }
    function keepFocus() {
        const item = Window.activeFocusItem
        // The control holding the focus: the item, or the list whose current row it is.
        let control = item
        while (control && !control.activeFocusOnTab) control = control.parent
        if (item && item.visible && control && control.visible) return
        for (let p = item; p; p = p.parent) if (p === Overlay.overlay) return
        focusScreen()
    }
    // The screen's own control takes the focus: the rows of the results or of the place
    // shown, else the screen's first control that Tab reaches.
    function focusScreen() {
        const place = root.showsPlaces && !places.showsLeftovers ? placesStack.children[placesStack.currentIndex] : null
        const scope = place ? place : screenLoader
        if (place && place.focusList && place.focusList()) return
        if (!place && root.screen === ContentView.Screen.Results) {
            const results = screenLoader.item && screenLoader.item.item
            if (results && results.focusList && results.focusList()) return
        }
        const next = scope.nextItemInFocusChain(true)
        let inside = false
        for (let p = next; p && !inside; p = p.parent) inside = p === scope
        if (inside && next !== scope) {
            next.forceActiveFocus(Qt.TabFocusReason)
            return
        }
        // A place's empty state: the first control of the window (the places). Elsewhere
        // the screen, whose rows take the focus when they come (a search is about to start
        // when the leftovers show none).
        const settled = place ? !place.busy : false
        const first = root.nextItemInFocusChain(true)
        if (settled && first && first !== root && first.visible && first.activeFocusOnTab)
            first.forceActiveFocus(Qt.TabFocusReason)
        else
            scope.forceActiveFocus()
    }
    // The rows of the results screen take the focus (the legacy and modern views alike).
    function focusResults() {
        const results = root.screen === ContentView.Screen.Results ? screenLoader.item : null
        if (results && results.item && results.item.focusList) results.item.focusList()
    }

    Component {
        id: permissions
        PermissionsView { viewModel: mainModel }
    }
    Component {
        id: searching
        Item {
            SearchingView {
                anchors.centerIn: parent
                icon: leftovers.categoryIcon
                place: leftovers
            }
        }
    }
    Component {
        id: cleaning
        Item {
            CleaningView {
                anchors.centerIn: parent
                file: leftovers.file
                done: leftovers.cleaningDone
                total: leftovers.cleaningTotal
                title: leftovers.cleaningTitle
                place: leftovers
            }
        }
    }
    Component {
        id: results
        Loader {
            focus: true
            sourceComponent: root.legacy ? legacyResults : modernResults
        }
    }
    Component {
        id: modernResults
        ResultsView { viewModel: leftovers }
    }
    Component {
        id: legacyResults
        ResultsViewLegacy { viewModel: leftovers }
    }
}
