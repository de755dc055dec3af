import QtQuick 2.15

// The battery symbol: the fill follows the percentage; low in red, empty at 3 % and below.
Item {
    id: root
    property int percentage: 0
    property bool isCharging: false
    property bool isPresent: true
    property int lowPercentage: 10
    property int emptyPercentage: 3
    property color color: "white"
    property color emptyColor: "#d50032"
    property bool showFill: true
    width: 8
    height: 15
    visible: isPresent

    Timer {
        running: root.isCharging && root.visible
        interval: 2000
        repeat: true
        onTriggered: root.showFill = !root.showFill
        onRunningChanged: if (!running) root.showFill = true
    }
    Rectangle { // cap
        x: 2; width: 4; height: 2
        color: root.color
        visible: root.percentage > 97
    }
    Rectangle {
        y: 2
        width: 8; height: 13
        color: "transparent"
        border.width: 1
        border.color: root.color
        Rectangle {
            x: 1
            width: 6
            height: 12 * Math.max(0, Math.min(97, root.percentage)) / 97
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 1
            visible: root.percentage > root.emptyPercentage && (root.showFill || !root.isCharging)
            color: root.percentage <= root.lowPercentage ? root.emptyColor : root.color
        }
        Text {
            anchors.centerIn: parent
            visible: root.isCharging && !root.showFill
            text: "+"
            font.pixelSize: 10
            font.bold: true
            color: root.color
        }
    }
}
