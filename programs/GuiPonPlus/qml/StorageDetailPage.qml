import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// A page of the stored-result detail view: its content, or the message that the instrument
// offers no such results. Page changes fade over 100 ms.
Item {
    id: page
    property bool available: true
    property string missingText: ""
    default property alias content: body.data
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 100 } }

    Item {
        id: body
        anchors.fill: parent
        visible: page.available
    }
    Column {
        objectName: "notAvailable"
        visible: !page.available
        y: 16
        width: parent.width
        spacing: 4
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/ICONS/icons/icons-grey-dark/icon_feature-unavailable_24x24.png"
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: page.missingText
            color: StyleDefines.applicationText
            font.pixelSize: StyleDefines.smallTextFontSize
        }
    }
}
