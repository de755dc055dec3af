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
        id: square
        anchors.left: parent.left
        anchors.leftMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        height: 12
        color: zone.markColor
        border.color: "#E4E1E6"
    }
    // The width the compare signs take at the right edge.
    TextMetrics {
        id: signs
        font.pixelSize: 15
        text: "\u2265"
        readonly property real room: Math.ceil(advanceWidth) + 1
    }
    // Centred between the square and the compare signs; a long name is set smaller rather than
    // run under them.
    Text {
        anchors.left: square.right
        anchors.leftMargin: 3
        anchors.right: parent.right
        anchors.rightMargin: signs.room + 1
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 9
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
