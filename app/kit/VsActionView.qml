import QtQuick

// An animated activity indicator: twelve spokes whose brightness runs round the circle.
Item {
    id: view
    property color color: VsColors.activity
    property bool running: visible

    implicitWidth: 32
    implicitHeight: 32

    Item {
        id: wheel
        anchors.fill: parent
        Repeater {
            model: 12
            Rectangle {
                required property int index
                x: (view.width - width) / 2
                y: 0
                width: Math.max(2, view.width / 11)
                height: view.height * 0.28
                radius: width / 2
                color: view.color
                opacity: 0.15 + 0.85 * (index / 11)
                transform: Rotation {
                    origin.x: width / 2
                    origin.y: view.height / 2
                    angle: index * 30
                }
            }
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: view.running
        }
    }
}
