import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// Header of a storage list: a text (left or right aligned) with a grey divider on its left; by
// default the project and the number of stored results.
Item {
    id: header
    property string text: ""
    property bool alignLeft: true
    property int pixelSize: StyleDefines.fontSizeSmall * mag
    property string projectName: ""
    property int count: 0
    property real mag: setupcontainer.mag
    height: 30 * mag

    Rectangle {
        anchors.fill: parent
        color: StyleDefines.tableHeader
    }
    Rectangle {
        width: 1
        height: parent.height
        color: StyleDefines.middleGrey
    }
    Text {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 6 * header.mag
        anchors.rightMargin: 6 * header.mag
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: header.alignLeft ? Text.AlignLeft : Text.AlignRight
        text: header.text.length > 0 ? header.text : header.projectName
        elide: Text.ElideRight
        color: StyleDefines.tableHeaderText
        font.pixelSize: header.pixelSize
    }
    Text {
        visible: header.text.length === 0
        anchors.right: parent.right
        anchors.rightMargin: 6 * header.mag
        anchors.verticalCenter: parent.verticalCenter
        text: header.count
        color: StyleDefines.tableHeaderText
        font.pixelSize: header.pixelSize
    }
}
