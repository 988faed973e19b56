import QtQuick
import Relikto

// "Stop" under a place's searching or cleaning screen: asks the place to end the run
// between two items; "Stopping…" and disabled until it has. Reached with Tab; a screen
// reader hears what stopping does (`description`).
VsButton {
    id: button
    objectName: "stopButton"
    // The PlaceModel whose run it stops.
    property var place
    property string description: ""
    readonly property bool stopping: place ? place.isStopping === true : false

    text: strings.text(stopping ? "STOPPING" : "STOP")
    enabled: !stopping
    Accessible.name: strings.text("STOP")
    Accessible.description: description
    onClicked: if (place) place.stop()
}
