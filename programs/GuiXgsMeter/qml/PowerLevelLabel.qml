import QtQuick 2.12

// Right cell of a wavelength row: the power, its unit, and for an evaluation a colour and icon.
Rectangle {
    id: cell
    border.color: "gray"
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#EBECEC" }
        GradientStop { position: 0.5; color: "white" }
        GradientStop { position: 1.0; color: "#EBECEC" }
    }

    property string text: "--"
    property string unitText: ""
    readonly property string iconFolder: "qrc:/ICONS/icons/icons-black-old/"
    property color textColor: "black"
    property string iconSource: ""

    signal clicked()

    onTextChanged: {
        if (text === "OVER" || text === "FAIL") {
            textColor = "red"
            iconSource = iconFolder + "298-circlex-red@2x.png"
        } else if (text === "PASS") {
            textColor = "green"
            iconSource = iconFolder + "258-checkmark-green@2x.png"
        } else if (text === "WARN") {
            textColor = "yellow"
            iconSource = iconFolder + "184-warning-yellow@2x.png"
        } else {
            textColor = "black"
            iconSource = ""
        }
    }

    Image {
        objectName: "evaluationIcon"
        anchors.left: parent.left
        anchors.leftMargin: 15
        anchors.verticalCenter: parent.verticalCenter
        height: Math.min(sourceSize.height, cell.height - 6)
        fillMode: Image.PreserveAspectFit
        source: cell.iconSource
        visible: source != ""
    }
    Text {
        objectName: "powerText"
        anchors.right: unit.left
        anchors.rightMargin: unit.text.length > 0 ? 10 : 0
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        text: cell.text
        color: cell.textColor
        font.family: "DroidSans"
        // 40 pixels where the row is high enough.
        font.pixelSize: Math.min(40, cell.height * 0.8)
    }
    Text {
        id: unit
        objectName: "unitText"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: cell.unitText
        color: "#666666"
        font.pixelSize: Math.min(22, cell.height * 0.5)
    }
    MouseArea {
        anchors.fill: parent
        onClicked: cell.clicked()
    }
}
