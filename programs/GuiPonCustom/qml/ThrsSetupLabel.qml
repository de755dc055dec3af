import QtQuick 2.12
import "BuildDefines.js" as BuildDefines

// One cell of the descriptor grid: a label followed by a value.
Rectangle {
    id: cell
    property string label: ""
    property string value: ""
    readonly property int fontSize: BuildDefines.descriptorFontSize(value)
    border.color: "gray"
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#E1E2E2" }
        GradientStop { position: 0.5; color: "#F4F5F5" }
        GradientStop { position: 1.0; color: "#E1E2E2" }
    }
    Row {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.topMargin: 5
        anchors.leftMargin: 5
        Text {
            text: cell.label
            font.bold: true
            font.pixelSize: cell.fontSize > 0 ? cell.fontSize : 13
        }
        Text {
            objectName: "descriptorValue"
            text: cell.value
            font.bold: true
            font.pixelSize: cell.fontSize > 0 ? cell.fontSize : 13
        }
    }
}
