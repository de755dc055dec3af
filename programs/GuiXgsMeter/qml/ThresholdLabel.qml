import QtQuick 2.12

// Zone label of the threshold table: a colour square, the zone name and the bound marks.
Item {
    id: label
    property string text: ""
    property color markColor: "green"
    property bool showLess: true
    property bool showGreaterEqual: true

    Rectangle {
        id: mark
        anchors.left: parent.left
        anchors.leftMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        height: 12
        color: label.markColor
        border.color: "#E4E1E6"
    }
    // The width the compare signs take at the right edge.
    TextMetrics {
        id: signs
        font.pixelSize: 15
        text: "\u2265"
        readonly property real room: Math.ceil(advanceWidth) + 4
    }
    Text {
        anchors.left: mark.right
        anchors.leftMargin: 5
        anchors.right: parent.right
        anchors.rightMargin: signs.room + 1
        anchors.verticalCenter: parent.verticalCenter
        // A long name is set smaller rather than run under the compare signs.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 9
        text: label.text
        font.bold: true
        font.pixelSize: 15
        color: "#E4E1E6"
    }
    Text {
        visible: label.showLess
        anchors.right: parent.right
        anchors.rightMargin: 3
        anchors.top: parent.top
        text: "<"
        font.pixelSize: 15
        color: "#E4E1E6"
    }
    Text {
        visible: label.showGreaterEqual
        anchors.right: parent.right
        anchors.rightMargin: 3
        anchors.bottom: parent.bottom
        text: "\u2265"
        font.pixelSize: 15
        color: "#E4E1E6"
    }
}
