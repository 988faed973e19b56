import QtQuick
import Relikto

// What the last run of a place did and did not do when it was stopped early: a stopped
// search lists only part of what there is, a stopped cleaning run left the rest in place
// (the failure card names each entry). Heard as an alert. Made only while there is a
// note, so that an absent one takes no part in the layout around it.
Loader {
    id: holder
    property var place
    readonly property string shown: place && place.stoppedText ? place.stoppedText : ""
    active: shown !== ""
    visible: active
    sourceComponent: Text {
        objectName: "stoppedNote"
        width: holder.width
        text: holder.shown
        wrapMode: Text.Wrap
        font.pixelSize: VsType.px(13)
        color: VsColors.caution
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
}
