import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// Header of one table column; shows the sort direction when sorted by it.
Rectangle {
    id: header
    property string text: ""
    property string sortMark: ""   // "", "up" or "down"
    property real mag: setupcontainer.mag
    signal clicked()
    height: 30 * mag
    color: StyleDefines.tableHeader
    border.color: StyleDefines.applicationSeparator

    Text {
        anchors.fill: parent
        anchors.leftMargin: 6 * header.mag
        verticalAlignment: Text.AlignVCenter
        text: header.text + (header.sortMark === "up" ? " \u25B2" : header.sortMark === "down" ? " \u25BC" : "")
        color: StyleDefines.tableHeaderText
        elide: Text.ElideRight
        font.pixelSize: StyleDefines.fontSizeSmall * header.mag
    }
    MouseArea {
        anchors.fill: parent
        onClicked: header.clicked()
    }
}
