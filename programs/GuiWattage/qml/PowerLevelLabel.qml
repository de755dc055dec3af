import QtQuick 2.12
import "VerdictLook.js" as VerdictLook

// The power box of the broadband power meter: the power text with its unit, or the verdict in
// its colour with its sign; the row sits 20 pixels lower while the input symbols show.
Rectangle {
    id: powerBox
    property string powerText: "--"
    property string unitText: ""
    property bool lowered: false
    readonly property string iconSource: VerdictLook.icon(powerText)
    readonly property color textColor: VerdictLook.colour(powerText)
    signal clicked()

    border.color: "grey"
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#EBECEC" }
        GradientStop { position: 0.5; color: "white" }
        GradientStop { position: 1.0; color: "#EBECEC" }
    }

    Row {
        id: powerRow
        objectName: "powerRow"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: powerBox.lowered ? 20 : 0
        spacing: 10
        Image {
            objectName: "verdictImage"
            anchors.verticalCenter: parent.verticalCenter
            source: powerBox.iconSource
            visible: powerBox.iconSource.length > 0
        }
        Text {
            objectName: "powerText"
            anchors.verticalCenter: parent.verticalCenter
            text: powerBox.powerText
            textFormat: Text.PlainText
            color: powerBox.textColor
            font.family: "DroidSans"
            font.pixelSize: 50
            font.bold: true
        }
        Text {
            objectName: "unitText"
            anchors.verticalCenter: parent.verticalCenter
            text: powerBox.unitText
            textFormat: Text.PlainText
            color: "#666666"
            font.pixelSize: 28
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: powerBox.clicked()
    }
}
