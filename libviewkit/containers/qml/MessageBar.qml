import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// One line of text, optionally blinking.
Rectangle {
    id: messageBar
    property string text: ""
    property bool blinking: false
    property color textColor: StyleDefines.white
    property real mag: setupcontainer.mag
    height: 28 * mag
    color: StyleDefines.superDarkGrey

    Text {
        id: line
        anchors.fill: parent
        anchors.leftMargin: 8 * messageBar.mag
        verticalAlignment: Text.AlignVCenter
        text: messageBar.text
        color: messageBar.textColor
        elide: Text.ElideRight
        font.pixelSize: StyleDefines.fontSizeNormal * messageBar.mag
    }

    Timer {
        interval: 500
        repeat: true
        running: messageBar.blinking && messageBar.visible
        onTriggered: line.visible = !line.visible
        onRunningChanged: if (!running) line.visible = true
    }
}
