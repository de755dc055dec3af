import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// The state of the pair as a 92 x 48 picture: two instruments and the link between them, drawn
// here. Connecting, ready and testing blink between two pictures once a second while shown.
AbstractUiItem {
    id: root
    property string state: ""
    property bool alternate: false
    width: 92
    height: 48

    // picture of a state: [link colour, link drawn, text]
    function picture(state, alternate) {
        switch (state) {
        case "CONNECTED": case "PASS": case "FAIL":
            return [root.style.colorGreenMedium, true, ""]
        case "DISCONNECTED":
            return alternate ? [root.style.colorGreyMedium, false, ""] : [root.style.colorBlueMedium, false, "?"]
        case "PAIRING_ERROR": case "SETUP_ERROR":
            return [root.style.colorRedMedium, true, "!"]
        case "START":
            return alternate ? [root.style.colorGreenMedium, true, ""] : [root.style.colorBlueMedium, true, "\u25B6"]
        case "TESTING":
            return alternate ? [root.style.colorGreenMedium, true, ""] : [root.style.colorBlueMedium, true, "\u2026"]
        }
        return undefined
    }
    readonly property var shown: picture(state, alternate)
    readonly property bool blinks: state === "DISCONNECTED" || state === "START" || state === "TESTING"

    Timer {
        interval: 1000
        repeat: true
        running: root.visible && root.blinks
        onTriggered: root.alternate = !root.alternate
        onRunningChanged: if (!running) root.alternate = false
    }
    Item {
        anchors.fill: parent
        visible: root.shown !== undefined
        Repeater {
            model: 2
            Rectangle {
                x: index === 0 ? 2 : root.width - 24
                y: 10
                width: 22; height: 30; radius: 3
                color: "transparent"
                border.width: 2
                border.color: root.style.colorGreyDark
            }
        }
        Rectangle {
            x: 24; y: 24
            width: root.width - 48; height: 3
            visible: root.shown !== undefined && root.shown[1]
            color: root.shown !== undefined ? root.shown[0] : "transparent"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 2
            text: root.shown !== undefined ? root.shown[2] : ""
            font.bold: true
            font.pixelSize: root.style.fontPixelSizeM
            color: root.shown !== undefined ? root.shown[0] : "transparent"
        }
    }
}
