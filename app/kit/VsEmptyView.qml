import QtQuick
import Relikto

// An empty state: a large symbol above a line of text, both in one colour.
Column {
    id: view
    property string symbol: "checkmark.circle.fill"
    property bool hierarchical: true
    property string text: ""
    property real imageSize: 96
    property color color: VsColors.accent

    spacing: 16

    Image {
        objectName: "emptySymbol"
        anchors.horizontalCenter: parent.horizontalCenter
        width: view.imageSize
        height: view.imageSize
        sourceSize: Qt.size(view.imageSize * 2, view.imageSize * 2)
        source: Symbols.url(view.symbol, view.color, view.hierarchical)
    }
    Text {
        objectName: "emptyText"
        // Read as what the screen says: it stands for the list that is not there.
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        anchors.horizontalCenter: parent.horizontalCenter
        text: view.text
        font.pixelSize: VsType.px(18)
        font.weight: Font.DemiBold
        color: VsColors.secondaryText
    }
}
