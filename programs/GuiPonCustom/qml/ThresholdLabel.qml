import QtQuick 2.12

// A zone label of the threshold table: a colour square, the zone name, and the "<" and "≥"
// marks of its boundaries.
Item {
    id: zone
    property string label: ""
    property color markColor: "white"
    property bool showLess: true
    property bool showGreaterEqual: true
    Rectangle {
        anchors.left: parent.left
        anchors.leftMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        height: 12
        color: zone.markColor
        border.color: "#E4E1E6"
    }
    Text {
        anchors.centerIn: parent
        text: zone.label
        color: "#E4E1E6"
        font.bold: true
        font.pixelSize: 15
    }
    Text {
        visible: zone.showLess
        anchors.top: parent.top
        anchors.right: parent.right
        text: "<"
        color: "#E4E1E6"
        font.pixelSize: 15
    }
    Text {
        visible: zone.showGreaterEqual
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        text: "\u2265"
        color: "#E4E1E6"
        font.pixelSize: 15
    }
}
