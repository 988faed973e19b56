import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T

// A pop-up picker of a few choices (the desktop's combo box) in the kit's colours, as
// wide as its widest choice at the desktop's font size. The focus mark rings it while it
// has the focus; Space opens it. To a screen reader it is a combo box named by
// `Accessible.name`, described by its current choice, holding a menu of its choices:
// each a menu item, checked while chosen, that a screen reader's "Press" chooses
// (`activated(index)` follows, as after a click: choose from its index, and let
// `currentIndex` follow the stored choice). Its text is not read as a field of its own.
ComboBox {
    id: picker

    // Its widest choice at its font (measured here: the control's own measure keeps the
    // width it found before a change of the desktop's font).
    readonly property real widestChoice: {
        let widest = 0
        metrics.font.pixelSize  // measured again at another font size
        for (let i = 0; i < count; ++i) widest = Math.max(widest, metrics.advanceWidth(textAt(i)))
        return Math.ceil(widest)
    }
    FontMetrics {
        id: metrics
        font: picker.font
    }
    font.pixelSize: VsType.px(13)
    focusPolicy: Qt.TabFocus
    background: VsPickerBackground { control: picker }
    Accessible.role: Accessible.ComboBox
    Accessible.description: currentText

    contentItem: T.TextField {
        topPadding: 4
        bottomPadding: 4
        leftPadding: 2
        rightPadding: 2
        implicitWidth: picker.widestChoice + leftPadding + rightPadding
        text: picker.displayText
        enabled: false
        autoScroll: false
        font: picker.font
        color: VsColors.primaryText
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }

    VsFocusRing {
        shown: picker.activeFocus
        outset: 2
        radius: 5
    }

    // The choices as a screen reader finds them (a point inside the picker: they draw nothing).
    Item {
        x: 1
        y: 1
        width: 1
        height: 1
        Accessible.role: Accessible.PopupMenu
        Accessible.name: picker.Accessible.name
        Repeater {
            model: picker.count
            Item {
                required property int index
                width: 1
                height: 1
                Accessible.role: Accessible.MenuItem
                Accessible.name: picker.textAt(index)
                Accessible.checkable: true
                Accessible.checked: picker.currentIndex === index
                Accessible.onPressAction: picker.activated(index)
            }
        }
    }
}
