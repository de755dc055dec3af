import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// One result of the tile row: caption over the value, coloured by the evaluation text ("PASS"
// green, "FAIL" red, anything else plain). An empty tile keeps its place and shows nothing.
Item {
    id: tile
    property string caption: ""
    property string valueText: ""
    property string evaluation: ""
    property bool empty: false
    signal clicked()

    readonly property color valueColor: evaluation === resultcontainer.resultPass ? StyleDefines.applicationTextGreen
                                      : evaluation === resultcontainer.resultFail ? StyleDefines.applicationTextRed
                                      : StyleDefines.applicationText

    Column {
        visible: !tile.empty
        anchors.centerIn: parent
        width: parent.width
        spacing: 4
        Text {
            objectName: "caption"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            // The caption is never shortened: a long one is set smaller.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 7
            text: tile.caption
            color: StyleDefines.applicationCaption
            font.pixelSize: StyleDefines.smallTextFontSize
        }
        Text {
            objectName: "value"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
            text: tile.valueText
            color: tile.valueColor
            font.bold: true
            font.pixelSize: StyleDefines.actionBarTextFontSize
        }
        Rectangle {
            objectName: "evaluationBar"
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 12
            height: 4
            radius: 2
            visible: tile.evaluation === resultcontainer.resultPass || tile.evaluation === resultcontainer.resultFail
            color: tile.valueColor
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: !tile.empty
        onClicked: tile.clicked()
    }
}
