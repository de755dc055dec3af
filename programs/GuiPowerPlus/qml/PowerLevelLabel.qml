import QtQuick 2.12
import "VerdictLook.js" as VerdictLook

// The big power box of the single-wavelength layout: the verdict's sign at the left, the power
// text right-aligned against its unit, and the in-service state at the top left.
Rectangle {
    id: powerBox
    property real sizeFactor: 1
    property string powerText: "--"
    property string unitText: ""
    property string inServiceText: ""
    readonly property string iconSource: VerdictLook.icon(powerText)
    readonly property color textColor: VerdictLook.colour(powerText)
    signal clicked()

    border.color: "grey"
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#EBECEC" }
        GradientStop { position: 0.5; color: "white" }
        GradientStop { position: 1.0; color: "#EBECEC" }
    }
    Text {
        objectName: "inServiceText"
        x: 5
        y: 5
        text: powerBox.inServiceText
        color: "#666666"
        font.pixelSize: 12 * powerBox.sizeFactor
    }
    Image {
        objectName: "verdictImage"
        anchors.left: parent.left
        anchors.leftMargin: 15 * powerBox.sizeFactor
        anchors.verticalCenter: parent.verticalCenter
        source: powerBox.iconSource
        visible: powerBox.iconSource.length > 0
    }
    Text {
        objectName: "powerText"
        anchors.right: unit.left
        anchors.rightMargin: unit.text.length > 0 ? 10 * powerBox.sizeFactor : 0
        anchors.verticalCenter: parent.verticalCenter
        text: powerBox.powerText
        textFormat: Text.PlainText
        color: powerBox.textColor
        font.family: "DroidSans"
        font.pixelSize: 40 * powerBox.sizeFactor
    }
    Text {
        id: unit
        objectName: "unitText"
        anchors.right: parent.right
        anchors.rightMargin: 10 * powerBox.sizeFactor
        anchors.verticalCenter: parent.verticalCenter
        text: powerBox.unitText
        textFormat: Text.PlainText
        color: "#666666"
        font.pixelSize: 22 * powerBox.sizeFactor
    }
    MouseArea {
        anchors.fill: parent
        onClicked: powerBox.clicked()
    }
}
