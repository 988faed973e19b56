import QtQuick
import Relikto

// A results screen's window-wide keys: Ctrl+A ticks what "SELECT_ALL" ticks (it
// presses that button), Ctrl+Shift+A unticks all (both only with rows), Ctrl+R and F5
// search again (also when nothing was found) and, with `sorts`, Ctrl+1 and Ctrl+2 sort
// by size and by name. Enable it only while its place is shown: the keys act on that
// place's rows and no other's. A text field with the focus keeps its own Ctrl+A.
Item {
    id: keys
    property var footer
    property var viewModel
    property bool sorts: false
    property bool hasRows: true

    Shortcut {
        enabled: keys.enabled && keys.hasRows
        sequences: [StandardKey.SelectAll]
        onActivated: keys.footer.selectAll()
    }
    Shortcut {
        enabled: keys.enabled && keys.hasRows
        sequence: "Ctrl+Shift+A"
        onActivated: keys.footer.unselectAll()
    }
    Shortcut {
        enabled: keys.enabled
        sequences: ["Ctrl+R", "F5"]
        onActivated: keys.viewModel.startSearch()
    }
    Shortcut {
        enabled: keys.enabled && keys.hasRows && keys.sorts
        sequence: "Ctrl+1"
        onActivated: settings.sortBy = 0
    }
    Shortcut {
        enabled: keys.enabled && keys.hasRows && keys.sorts
        sequence: "Ctrl+2"
        onActivated: settings.sortBy = 1
    }
}
