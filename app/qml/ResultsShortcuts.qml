import QtQuick
import Relikto

// The results screen's window-wide keys: Ctrl+A ticks what "SELECT_ALL" ticks (it
// presses that button), Ctrl+Shift+A unticks all, Ctrl+R and F5 search again and, with
// `sorts`, Ctrl+1 and Ctrl+2 sort by size and by name. A text field with the focus keeps
// its own Ctrl+A.
Item {
    id: keys
    property var footer
    property var viewModel
    property bool sorts: false

    Shortcut {
        enabled: keys.enabled
        sequences: [StandardKey.SelectAll]
        onActivated: keys.footer.selectAll()
    }
    Shortcut {
        enabled: keys.enabled
        sequence: "Ctrl+Shift+A"
        onActivated: keys.footer.unselectAll()
    }
    Shortcut {
        enabled: keys.enabled
        sequences: ["Ctrl+R", "F5"]
        onActivated: keys.viewModel.startSearch()
    }
    Shortcut {
        enabled: keys.enabled && keys.sorts
        sequence: "Ctrl+1"
        onActivated: settings.sortBy = 0
    }
    Shortcut {
        enabled: keys.enabled && keys.sorts
        sequence: "Ctrl+2"
        onActivated: settings.sortBy = 1
    }
}
