import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// The root of every dialog: fills the page, swallows the mouse, and Back or B dismisses it.
AbstractDialog {
    id: root
    anchors.fill: parent
    MouseArea {
        anchors.fill: parent
        z: -1
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }
    Keys.onReleased: {
        if (event.key === Qt.Key_B || event.key === Qt.Key_Back) {
            event.accepted = true
            root.dismiss()
        }
    }
}
