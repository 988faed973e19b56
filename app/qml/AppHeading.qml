import QtQuick
import QtQuick.Layouts
import Relikto

// The application's icon and title above the permission cards and the leftovers, with
// the separator below them (before macOS 12 closer to the sides and without room above
// and below).
ColumnLayout {
    property bool legacy: false
    spacing: 0

    HeaderView {
        Layout.alignment: Qt.AlignHCenter
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.margins: parent.legacy ? 0 : 20
        Layout.leftMargin: parent.legacy ? 16 : 20
        Layout.rightMargin: parent.legacy ? 16 : 20
        implicitHeight: 1
        color: VsColors.separator
    }
}
