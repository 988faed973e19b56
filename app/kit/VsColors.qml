pragma Singleton
import QtQuick

// The kit's named colours, in a light and a dark variant. `dark` follows the desktop's
// colour scheme (the window binds it once at start-up).
//
// Every text colour here reads at 4.5:1 or more against each background it is drawn on,
// and every control boundary and the focus mark at 3:1 or more, in both variants
// (WCAG 2.2 AA; tests/app/ContrastTest.cpp checks the pairs). The tints (green, red,
// yellow, orange, accent) colour symbols and fills; a text that says a caution, a
// failure or a link takes `caution`, `failure` or `link`, which are the tints darkened
// (light) or lightened (dark) until they read. No colour is written anywhere else.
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
    // A card's shadow: two soft layers below it.
    readonly property color shadowFar: dark ? "#40000000" : "#0f000000"
    readonly property color shadowNear: dark ? "#60000000" : "#14000000"
    readonly property color separator: dark ? "#3a3a3c" : "#dcdcdf"
    // A category's header row in a place's list, the chosen place in the sidebar.
    readonly property color categoryRow: dark ? "#262628" : "#f5f5f7"
    readonly property color sidebarSelection: dark ? "#3a3a3c" : "#e0e0e4"

    readonly property color primaryText: dark ? "#f5f5f7" : "#1d1d1f"
    readonly property color secondaryText: dark ? "#aeaeb2" : "#636366"
    // Texts that say something went wrong or needs care, and texts that act as links.
    readonly property color caution: dark ? "#ffb340" : "#b25000"
    readonly property color failure: dark ? "#ff6961" : "#d70015"
    readonly property color link: dark ? "#409cff" : "#0062cc"
    // The spinner's spokes (its brightest spoke reads at 3:1).
    readonly property color activity: dark ? "#ffd60a" : "#8a6d00"

    // Filled buttons and selected list entries carry white text on these fills.
    readonly property color onFill: "#ffffff"
    readonly property color prominent: dark ? "#0064d2" : "#0062cc"
    readonly property color destructive: dark ? "#c41e16" : "#d70015"
    readonly property color selection: dark ? "#0064d2" : "#0062cc"
    // A disabled control: grey in both variants, so it never looks pressable.
    readonly property color disabledFill: dark ? "#3a3a3c" : "#e5e5ea"
    readonly property color disabledText: dark ? "#8e8e93" : "#8e8e93"

    // Text fields and pickers: their fill and the boundary that shows where they are.
    readonly property color field: dark ? "#3a3a3c" : "#ffffff"
    readonly property color fieldBorder: dark ? "#8e8e93" : "#86868b"
    readonly property color button: dark ? "#3a3a3c" : "#f6f6f7"
    readonly property color buttonBorder: dark ? "#8e8e93" : "#86868b"
    readonly property color paletteDark: dark ? "#111111" : "#86868b"
    readonly property color paletteLight: dark ? "#4a4a4e" : "#ffffff"

    // A severity (0 low ... 3 critical) as a badge: its word in `severityText` on
    // `severityFill` (the tint, faint, over the row).
    function severityTint(severity) {
        return [green, yellow, orange, red][Math.max(0, Math.min(3, severity))]
    }
    function severityFill(severity) {
        const t = severityTint(severity)
        return Qt.rgba(t.r, t.g, t.b, dark ? 0.28 : 0.18)
    }
    function severityText(severity) {
        const s = Math.max(0, Math.min(3, severity))
        return dark ? ["#5de076", "#ffe066", "#ffc266", "#ff9b92"][s]
                    : ["#17702f", "#6e5300", "#9a4200", "#b8000f"][s]
    }
}
