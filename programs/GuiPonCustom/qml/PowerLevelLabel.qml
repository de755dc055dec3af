import QtQuick 2.12
import "BuildDefines.js" as BuildDefines

// Right cell of a wavelength row: the power (or the verdict, coloured, with its icon) and its unit.
Rectangle {
    id: powerCell
    property string powerText: "--"
    property string unitText: ""
    readonly property color powerColor: powerText === "OVER" || powerText === "FAIL" ? "red"
                                        : powerText === "PASS" ? "green"
                                        : powerText === "WARN" ? "yellow" : "black"
    readonly property string iconSource: powerText === "OVER" || powerText === "FAIL" ? BuildDefines.verdictIconFolder + "298-circlex-red@2x.png"
                                         : powerText === "PASS" ? BuildDefines.verdictIconFolder + "258-checkmark-green@2x.png"
                                         : powerText === "WARN" ? BuildDefines.verdictIconFolder + "184-warning-yellow@2x.png" : ""
    border.color: "gray"
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#EBECEC" }
        GradientStop { position: 0.5; color: "white" }
        GradientStop { position: 1.0; color: "#EBECEC" }
    }
    Image {
        objectName: "verdictIcon"
        anchors.left: parent.left
        anchors.leftMargin: 15
        anchors.verticalCenter: parent.verticalCenter
        height: Math.min(sourceSize.height, parent.height - 6)
        width: height
        visible: source != ""
        source: powerCell.iconSource
    }
    Text {
        id: power
        objectName: "powerText"
        anchors.right: unit.left
        anchors.rightMargin: unit.text.length > 0 ? 10 : 0
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        text: powerCell.powerText
        color: powerCell.powerColor
        font.family: "DroidSans"
        // 40 pixels where the row is high enough for them.
        font.pixelSize: Math.max(12, Math.min(40, powerCell.height - 4))
    }
    Text {
        id: unit
        objectName: "unitText"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: powerCell.unitText
        color: "#666666"
        font.pixelSize: 22
    }
}
