pragma Singleton
import QtQuick

// The kit's text sizes follow the desktop's font size: write `font.pixelSize:
// VsType.px(14)` for a text designed at 14 pixels. `scale` is the desktop's font size
// over the size the kit is drawn for (the window binds it from the appearance).
QtObject {
    property real scale: 1
    function px(size) { return Math.round(size * scale) }
}
