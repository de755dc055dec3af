import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// Battery charge as a filled body; a bolt while charging.
Item {
    id: battery
    property int percentage: 0
    property bool charging: false
    width: height * 1.8

    Rectangle {
        id: body
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 3
        height: parent.height * 0.7
        color: "transparent"
        border.color: StyleDefines.statusBarText
        radius: 2
        Rectangle {
            x: 2; y: 2
            height: parent.height - 4
            width: Math.max(0, Math.min(100, battery.percentage)) / 100 * (parent.width - 4)
            color: battery.percentage <= 10 ? StyleDefines.batteryLow : StyleDefines.batteryOk
        }
        Text {
            anchors.centerIn: parent
            visible: battery.charging
            text: "\u26A1"
            color: StyleDefines.statusBarText
            font.pixelSize: parent.height
        }
    }
    Rectangle {
        anchors.left: body.right
        anchors.verticalCenter: parent.verticalCenter
        width: 3
        height: body.height / 2
        color: StyleDefines.statusBarText
    }
}
