pragma Singleton
import QtQuick

// The kit's named colours, in a light and a dark variant. `dark` follows the desktop's
// colour scheme (the window binds it once at start-up).
QtObject {
    property bool dark: false

    readonly property color accent: dark ? "#0a84ff" : "#007aff"
    // The desktop's accent colour when it names one (the window binds it); transparent
    // while it names none. The keyboard focus mark is drawn in `focus`.
    property color desktopAccent: "transparent"
    readonly property color focus: desktopAccent.a > 0 ? desktopAccent : accent
    readonly property color green: dark ? "#32d74b" : "#28cd41"
    readonly property color red: dark ? "#ff453a" : "#ff3b30"
    readonly property color yellow: dark ? "#ffd60a" : "#ffcc00"
    readonly property color orange: dark ? "#ff9f0a" : "#ff9500"

    // The system's control-background colour: the window background in dark mode.
    readonly property color background: dark ? "#1e1e1e" : "#ffffff"
    readonly property color windowBackground: dark ? "#1e1e1e" : "#ffffff"
    readonly property color toolbar: dark ? "#2c2c2e" : "#f2f2f4"
    readonly property color toolbarBorder: dark ? "#0c0c0c" : "#d6d6d9"
    readonly property color card: dark ? "#2a2a2c" : "#ffffff"
    readonly property color cardBorder: dark ? "#3a3a3c" : "#e3e3e6"
    readonly property color shadow: dark ? "#000000" : "#1a000000"
    readonly property color separator: dark ? "#3a3a3c" : "#dcdcdf"
    readonly property color primaryText: dark ? "#f5f5f7" : "#1d1d1f"
    readonly property color secondaryText: dark ? "#98989d" : "#6e6e73"
    readonly property color field: dark ? "#3a3a3c" : "#ffffff"
    readonly property color fieldBorder: dark ? "#545458" : "#c7c7cc"
}
