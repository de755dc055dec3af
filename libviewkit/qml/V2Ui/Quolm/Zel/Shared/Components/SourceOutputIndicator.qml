import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// The light-source output lamp: active, engaged (laser on) and blinking in step with others.
AbstractButton {
    id: root
    property bool active: false
    property bool engaged: false
    property bool blinkOn: true
    width: 24
    height: 24
    Rectangle {
        anchors.centerIn: parent
        width: 16; height: 16; radius: 8
        color: root.engaged && root.blinkOn ? root.style.colorYellowMedium
             : root.active ? root.style.colorBlueMedium : root.style.colorGreyLight
    }
}
