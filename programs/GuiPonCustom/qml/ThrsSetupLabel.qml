import QtQuick 2.12
import "BuildDefines.js" as BuildDefines

// One cell of the descriptor grid: a label followed by a value, set smaller together where the
// pair would not fit the cell at its size.
Rectangle {
    id: cell
    property string label: ""
    property string value: ""
    readonly property int fontSize: BuildDefines.descriptorFontSize(value)
    readonly property int baseSize: fontSize > 0 ? fontSize : 13
    readonly property real naturalWidth: labelMetrics.advanceWidth + valueMetrics.advanceWidth
    readonly property int fittedSize: naturalWidth > width - 10
                                      ? Math.max(8, Math.floor(baseSize * (width - 10) / naturalWidth))
                                      : baseSize
    border.color: "gray"
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#E1E2E2" }
        GradientStop { position: 0.5; color: "#F4F5F5" }
        GradientStop { position: 1.0; color: "#E1E2E2" }
    }
    TextMetrics { id: labelMetrics; text: cell.label; font.bold: true; font.pixelSize: cell.baseSize }
    TextMetrics { id: valueMetrics; text: cell.value; font.bold: true; font.pixelSize: cell.baseSize }
    Row {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.topMargin: 5
        anchors.leftMargin: 5
        Text {
            text: cell.label
            font.bold: true
            font.pixelSize: cell.fittedSize
        }
        Text {
            objectName: "descriptorValue"
            text: cell.value
            font.bold: true
            font.pixelSize: cell.fittedSize
        }
    }
}
