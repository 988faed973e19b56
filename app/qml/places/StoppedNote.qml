import QtQuick
import Relikto

// What the last run of a place did and did not do when it was stopped early ("" hides
// it): a stopped search lists only part of what there is, a stopped cleaning run left
// the rest in place (the failure card names each entry). Heard as an alert.
Text {
    id: note
    objectName: "stoppedNote"
    property var place
    readonly property string note: place && place.stoppedText ? place.stoppedText : ""
    visible: note !== ""
    text: note
    wrapMode: Text.Wrap
    font.pixelSize: VsType.px(13)
    color: VsColors.caution
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text
}
