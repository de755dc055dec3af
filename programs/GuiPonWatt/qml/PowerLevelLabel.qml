import QtQuick 2.12

// Right part of a row of the measurement view: the power (or the evaluation) with its unit and,
// for an evaluation, its colour and sign.
Rectangle {
    id: field
    property string powerLevelLabelText: "--"
    property string powerUnitLabelText: ""
    property alias levelColor: level.color
    property alias passFailImage: image.source
    signal clicked()

    border.color: "grey"
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#EBECEC" }
        GradientStop { position: 0.5; color: "white" }
        GradientStop { position: 1.0; color: "#EBECEC" }
    }

    onPowerLevelLabelTextChanged: {
        var t = powerLevelLabelText
        if (t === "OVER" || t === "FAIL") {
            level.color = "red"
            image.source = "ICONS/icons/icons-black-old/298-circlex-red@2x.png"
        } else if (t === "PASS") {
            level.color = "green"
            image.source = "ICONS/icons/icons-black-old/258-checkmark-green@2x.png"
        } else if (t === "WARN") {
            level.color = "yellow"
            image.source = "ICONS/icons/icons-black-old/184-warning-yellow@2x.png"
        } else {
            level.color = "black"
            image.source = ""
        }
    }

    Image {
        id: image
        objectName: "passFailImage"
        x: 15
        anchors.verticalCenter: parent.verticalCenter
        height: Math.min(sourceSize.height, parent.height - 6)
        width: height
    }
    Text {
        id: level
        objectName: "levelText"
        anchors.right: unit.text.length > 0 ? unit.left : unit.right
        anchors.rightMargin: unit.text.length > 0 ? 10 : 0
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        text: field.powerLevelLabelText
        color: "black"
        font.family: "DroidSans"
        font.pixelSize: 40
    }
    Text {
        id: unit
        objectName: "unitText"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: field.powerUnitLabelText
        color: "#666666"
        font.pixelSize: 22
    }
    MouseArea {
        anchors.fill: parent
        onClicked: field.clicked()
    }
}
