import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// The window's places ("Leftovers", "Cleanup", "Privacy"), each with its symbol and the
// total its last search found; the chosen one is highlighted. Up/Down move between
// them when the list has the keyboard focus.
Rectangle {
    id: sidebar
    objectName: "placesSidebar"
    property var placesModel

    // Wide enough for the widest place at the desktop's font size.
    implicitWidth: Math.max(168, list.widest + 2 * list.anchors.margins + 1)
    color: VsColors.toolbar

    Rectangle {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: 1
        color: VsColors.toolbarBorder
    }

    ListView {
        id: list
        objectName: "placesList"
        anchors.fill: parent
        anchors.margins: 10
        property real widest: 0
        spacing: 4
        interactive: false
        model: sidebar.placesModel
        currentIndex: sidebar.placesModel.current
        activeFocusOnTab: true
        keyNavigationEnabled: false
        Accessible.role: Accessible.PageTabList
        Accessible.name: strings.text("PLACES")
        Keys.onUpPressed: sidebar.placesModel.current = Math.max(0, sidebar.placesModel.current - 1)
        Keys.onDownPressed: sidebar.placesModel.current = Math.min(list.count - 1, sidebar.placesModel.current + 1)

        delegate: TabButton {
            id: place
            objectName: "place_" + model.key
            required property int index
            required property var model
            width: list.width
            height: Math.max(44, implicitHeight)
            topPadding: 4
            bottomPadding: 4
            onImplicitWidthChanged: list.widest = Math.max(list.widest, implicitWidth)
            Component.onCompleted: list.widest = Math.max(list.widest, implicitWidth)
            focusPolicy: Qt.NoFocus
            // A page tab to a screen reader (a plain button would say "push button").
            checkable: false
            checked: model.isCurrent
            onClicked: sidebar.placesModel.current = index
            background: Rectangle {
                radius: 8
                color: place.model.isCurrent ? VsColors.sidebarSelection : "transparent"
                VsFocusRing {
                    shown: list.activeFocus && place.model.isCurrent
                    outset: -1
                    radius: 8
                }
            }

            Accessible.role: Accessible.PageTab
            Accessible.name: model.totalText !== "" ? model.name + ", " + model.totalText : model.name
            Accessible.selected: model.isCurrent
            Accessible.onPressAction: sidebar.placesModel.current = index

            leftPadding: 10
            rightPadding: 10
            contentItem: RowLayout {
                spacing: 8
                Image {
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 18
                    sourceSize: Qt.size(36, 36)
                    source: Symbols.url(place.model.symbol, VsColors.accent)
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Text {
                        objectName: "placeName"
                        text: place.model.name
                        font.pixelSize: VsType.px(13)
                        font.weight: Font.DemiBold
                        color: VsColors.primaryText
                    }
                    Text {
                        objectName: "placeTotal"
                        visible: text !== ""
                        text: place.model.totalText
                        font.pixelSize: VsType.px(11)
                        color: VsColors.secondaryText
                    }
                }
            }
        }
    }
}
