import QtQuick 2.12

// A band of the threshold table: colour square, name and the compare signs of its edges.
Item {
    id: thresholdLabel
    property string labelText: ""
    property color labelTextColor: "#E4E1E6"
    property color indicatorColor: "transparent"
    property bool disableUpperCompareSign: false
    property bool disableLowerCompareSign: false

    Rectangle {
        id: square
        x: 5
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        height: 12
        color: thresholdLabel.indicatorColor
        border.color: "#E4E1E6"
    }
    Text {
        anchors.left: square.right
        anchors.leftMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: 2
        // Up to the compare signs: a long name is set smaller rather than run under them.
        width: parent.width - x - signs.room - 2
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 9
        text: thresholdLabel.labelText
        color: thresholdLabel.labelTextColor
        font.bold: true
        font.pixelSize: 15
    }
    // The width the compare signs take at the right edge.
    TextMetrics {
        id: signs
        font.pixelSize: 15
        text: "\u2265"
        readonly property real room: Math.ceil(advanceWidth) + 1
    }
    Text {
        visible: !thresholdLabel.disableUpperCompareSign
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 1
        text: "<"
        color: thresholdLabel.labelTextColor
        font.pixelSize: 15
    }
    Text {
        visible: !thresholdLabel.disableLowerCompareSign
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.margins: 1
        text: "\u2265"
        color: thresholdLabel.labelTextColor
        font.pixelSize: 15
    }
}
