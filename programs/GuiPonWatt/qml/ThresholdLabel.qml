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
        text: thresholdLabel.labelText
        color: thresholdLabel.labelTextColor
        font.bold: true
        font.pixelSize: 15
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
