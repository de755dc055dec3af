import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// Header of a storage list: project and number of stored results.
Item {
    id: header
    property string projectName: ""
    property int count: 0
    property real mag: setupcontainer.mag
    height: 30 * mag

    Rectangle {
        anchors.fill: parent
        color: StyleDefines.tableHeader
    }
    Text {
        anchors.left: parent.left
        anchors.leftMargin: 6 * header.mag
        anchors.verticalCenter: parent.verticalCenter
        text: header.projectName
        color: StyleDefines.tableHeaderText
        font.pixelSize: StyleDefines.fontSizeSmall * header.mag
    }
    Text {
        anchors.right: parent.right
        anchors.rightMargin: 6 * header.mag
        anchors.verticalCenter: parent.verticalCenter
        text: header.count
        color: StyleDefines.tableHeaderText
        font.pixelSize: StyleDefines.fontSizeSmall * header.mag
    }
}
