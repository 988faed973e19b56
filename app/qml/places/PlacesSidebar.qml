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

    implicitWidth: 168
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

        delegate: AbstractButton {
            id: place
            objectName: "place_" + model.key
            required property int index
            required property var model
            width: list.width
            height: 44
            focusPolicy: Qt.NoFocus
            onClicked: sidebar.placesModel.current = index
            background: Rectangle {
                radius: 8
                color: place.model.isCurrent ? (VsColors.dark ? "#3a3a3c" : "#dcdcdf") : "transparent"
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
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: VsColors.primaryText
                    }
                    Text {
                        objectName: "placeTotal"
                        visible: text !== ""
                        text: place.model.totalText
                        font.pixelSize: 11
                        color: VsColors.secondaryText
                    }
                }
            }
        }
    }
}
