import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// The window's root view: the toolbar band, then the permission cards under the
// application's heading until the grants are complete, and after them a sidebar of the
// three places beside the place chosen, each in the one place view. White in light
// mode, the kit's background colour in dark.
// Ctrl+F focuses the search field; Escape there returns the focus to the rows.
Rectangle {
    id: root
    objectName: "contentView"

    // Text of the toolbar's search field; it outlives the results screen.
    property string searchText: ""
    readonly property bool legacy: reliktoApp.macVersion < 12
    // The sidebar of places comes after the permission screen.
    readonly property bool showsPlaces: mainModel.isAuthenticated
    // The leftovers' rows and footer are shown (not their searching or cleaning screen).
    readonly property bool showsLeftoversResults: root.showsPlaces && places.showsLeftovers && !leftoversPlace.busy

    color: VsColors.background
    // A new filter makes its first match the current row.
    onSearchTextChanged: {
        leftovers.filter(searchText)
        Qt.callLater(firstMatch)
    }
    function firstMatch() {
        if (root.showsLeftoversResults) leftoversPlace.showFirstRow()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolbarBand {
            id: band
            Layout.fillWidth: true
            showsResultsControls: root.showsLeftoversResults && !root.legacy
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
            // Before the grants: the permission cards under the application's heading.
            ColumnLayout {
                id: permissionsScreen
                visible: !root.showsPlaces
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 20
                spacing: 0
                AppHeading {
                    Layout.fillWidth: true
                    legacy: root.legacy
                }
                PermissionsView {
                    focus: true
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    viewModel: mainModel
                }
            }
            StackLayout {
                id: placesStack
                objectName: "placesStack"
                visible: root.showsPlaces
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 20
                currentIndex: places.current
                LeftoversPlaceView {
                    id: leftoversPlace
                    objectName: "leftoversPlace"
                    place: leftovers
                    legacy: root.legacy
                }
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
        const place = root.showsPlaces ? placesStack.children[placesStack.currentIndex] : null
        const scope = place ? place : permissionsScreen
        if (place && place.focusList && place.focusList()) return
        const next = scope.nextItemInFocusChain(true)
        let inside = false
        for (let p = next; p && !inside; p = p.parent) inside = p === scope
        if (inside && next !== scope) {
            next.forceActiveFocus(Qt.TabFocusReason)
            return
        }
        // A place's empty state: the first control of the window (the places). Elsewhere
        // the screen, whose rows take the focus when they come.
        const settled = place ? !place.busy : false
        const first = root.nextItemInFocusChain(true)
        if (settled && first && first !== root && first.visible && first.activeFocusOnTab)
            first.forceActiveFocus(Qt.TabFocusReason)
        else
            scope.forceActiveFocus()
    }
    // The rows of the leftovers take the focus (the legacy and modern results alike).
    function focusResults() {
        if (root.showsLeftoversResults) leftoversPlace.focusList()
    }
}
