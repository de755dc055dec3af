import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// The light-source output: a lamp (active, engaged while the laser is on, blinking in step with
// others) above the output's name.
AbstractButton {
    id: root
    property bool active: false
    property bool engaged: false
    property bool blinkOn: true
    property string name: ""
    width: Math.max(44, nameLabel.implicitWidth + 4)
    height: 44
    Rectangle {
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 2 }
        width: 20; height: 20; radius: 10
        border.width: root.activeFocus ? 2 : 0
        border.color: root.style.buttonBackgroundFocused
        color: root.engaged && root.active && root.blinkOn ? root.style.colorYellowMedium
             : root.active ? root.style.colorBlueMedium : root.style.colorGreyLight
    }
    Text {
        id: nameLabel
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom }
        text: root.name
        textFormat: Text.PlainText
        font.pixelSize: root.style.fontPixelSizeS
        color: root.active ? root.style.primaryTextColor : root.style.captionTextColor
    }
}
