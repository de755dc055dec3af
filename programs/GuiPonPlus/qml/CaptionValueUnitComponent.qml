import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// Caption, value (bold) and unit side by side on the value's baseline. Values are data and are
// drawn as plain text.
Item {
    id: row
    property string caption: ""
    property string value: ""
    property string unit: ""
    property color captionColor: StyleDefines.applicationSubText
    property color valueColor: StyleDefines.applicationText
    property color unitColor: StyleDefines.applicationSubText
    property real captionWidth: captionText.implicitWidth
    property real valueWidth: valueText.implicitWidth
    property real unitWidth: unitText.implicitWidth + (unit.length > 0 ? blank.advanceWidth : 0)
    property string valueAlignment: "right"
    readonly property real valueNaturalWidth: valueText.implicitWidth

    implicitWidth: captionWidth + valueWidth + unitWidth
    implicitHeight: Math.max(captionText.implicitHeight, valueText.implicitHeight, unitText.implicitHeight)

    Text {
        id: captionText
        objectName: "caption"
        width: row.captionWidth
        anchors.baseline: valueText.baseline
        textFormat: Text.PlainText
        elide: Text.ElideRight
        text: row.caption
        color: row.captionColor
        font.pixelSize: StyleDefines.smallTextFontSize
    }
    Text {
        id: valueText
        objectName: "value"
        x: row.captionWidth
        width: row.valueWidth
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: row.valueAlignment === "left" ? Text.AlignLeft : Text.AlignRight
        textFormat: Text.PlainText
        // A value too wide for its column is set smaller before it is cut.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 8
        elide: Text.ElideRight
        text: row.value
        color: row.valueColor
        font.bold: true
        font.pixelSize: StyleDefines.smallTextFontSize
    }
    Text {
        id: unitText
        objectName: "unit"
        // The blank before the unit, as a gap of the same size.
        x: row.captionWidth + row.valueWidth + (row.unit.length > 0 ? blank.advanceWidth : 0)
        width: row.unitWidth
        anchors.baseline: valueText.baseline
        textFormat: Text.PlainText
        text: row.unit
        color: row.unitColor
        font.pixelSize: StyleDefines.smallTextFontSize
    }
    TextMetrics {
        id: blank
        font: unitText.font
        text: " "
    }
}
