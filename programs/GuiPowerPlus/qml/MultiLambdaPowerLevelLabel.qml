import QtQuick 2.12
import "VerdictLook.js" as VerdictLook

// The power of one wavelength row: the verdict's sign, the power text and its unit as one
// centred group.
Rectangle {
    id: powerBox
    property real sizeFactor: 1
    property string powerText: "--"
    property string unitText: ""
    readonly property string iconSource: VerdictLook.icon(powerText)
    readonly property color textColor: VerdictLook.colour(powerText)
    signal clicked()

    border.color: "grey"
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#EBECEC" }
        GradientStop { position: 0.5; color: "white" }
        GradientStop { position: 1.0; color: "#EBECEC" }
    }
    // Image, power and unit as one centred group; a power text too wide for the row's share of
    // the display is drawn smaller rather than cut.
    readonly property real gap: 10 * sizeFactor
    readonly property real imageWidth: verdictImage.visible ? verdictImage.width + gap : 0
    readonly property real unitWidth: unit.visible ? unit.implicitWidth + gap : 0
    readonly property real textRoom: Math.max(0, width - 8 - imageWidth - unitWidth)
    readonly property real fullSize: Math.min(50 * sizeFactor, height * 0.8)
    TextMetrics {
        id: fullWidth
        font.family: "DroidSans"
        font.bold: true
        font.pixelSize: powerBox.fullSize
        text: powerBox.powerText
    }
    Row {
        anchors.centerIn: parent
        spacing: powerBox.gap
        Image {
            id: verdictImage
            anchors.verticalCenter: parent.verticalCenter
            source: powerBox.iconSource
            visible: powerBox.iconSource.length > 0
            height: Math.min(implicitHeight, powerBox.height - 4)
            width: height
            fillMode: Image.PreserveAspectFit
        }
        Text {
            objectName: "powerText"
            anchors.verticalCenter: parent.verticalCenter
            text: powerBox.powerText
            textFormat: Text.PlainText
            color: powerBox.textColor
            font.family: "DroidSans"
            font.bold: true
            font.pixelSize: powerBox.fullSize * Math.min(1, powerBox.textRoom / Math.max(1, fullWidth.advanceWidth))
        }
        Text {
            id: unit
            objectName: "unitText"
            anchors.verticalCenter: parent.verticalCenter
            text: powerBox.unitText
            textFormat: Text.PlainText
            visible: text.length > 0
            color: "#666666"
            font.pixelSize: Math.min((setupcontainer.androidGUI ? 56 : 28) * powerBox.sizeFactor, powerBox.height * 0.6)
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: powerBox.clicked()
    }
}
