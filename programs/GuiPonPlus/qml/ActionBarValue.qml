import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// A button of the action bar: the caption with a down arrow over the value in bold, with the
// italic "Auto" behind the value while the value was chosen automatically.
Item {
    id: button
    property string caption: ""
    property string value: ""
    property bool auto: false
    signal clicked()

    Row {
        id: captionLine
        y: 5
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 4
        Text {
            text: button.caption
            color: StyleDefines.actionBarCaption
            font.pixelSize: StyleDefines.menuTextWithIconFontSize
        }
        Image {
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/PICTURES/pictures/selection_arrow_down.png"
        }
    }
    Row {
        anchors.top: captionLine.bottom
        anchors.topMargin: -2
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, button.width)
        spacing: 4
        Text {
            objectName: "value"
            width: Math.min(implicitWidth, button.width - (autoText.visible ? autoText.width + 4 : 0))
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            text: button.value
            color: StyleDefines.actionBarText
            font.bold: true
            font.pixelSize: StyleDefines.actionBarTextFontSize
        }
        Text {
            id: autoText
            visible: button.auto
            anchors.bottom: parent.bottom
            text: qsTr("Auto")
            font.italic: true
            color: StyleDefines.actionBarText
            font.pixelSize: StyleDefines.menuTextWithIconFontSize
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
