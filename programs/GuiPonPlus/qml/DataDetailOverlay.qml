import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// A detail overlay of data rows: the header with its sub-header, and a column of caption/value
// rows beside a light bar. `rows` lists {caption, value, unit, color, shown}.
DetailOverlay {
    id: overlay
    property string header: ""
    property string subHeader: ""
    property var rows: []

    Text {
        id: headerText
        objectName: "detailHeader"
        y: 16
        textFormat: Text.PlainText
        text: overlay.header
        color: StyleDefines.applicationText
        font.bold: true
        font.pixelSize: StyleDefines.detailScreenHeaderFontSize
    }
    Text {
        objectName: "detailSubHeader"
        x: headerText.width + 8
        anchors.baseline: headerText.baseline
        width: parent.width - x
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: overlay.subHeader
        color: StyleDefines.applicationSubText
        font.pixelSize: StyleDefines.detailScreenSubHeaderFontSize
    }
    Rectangle {
        x: 1
        y: rowColumn.y
        width: 4
        height: rowColumn.height
        color: StyleDefines.superLightGrey
    }
    Column {
        id: rowColumn
        x: 12
        anchors.top: headerText.bottom
        anchors.topMargin: 10
        width: parent.width - x
        spacing: 2
        Repeater {
            model: overlay.rows
            CaptionValueUnitComponent {
                objectName: "detailRow"
                visible: modelData.shown
                height: visible ? 18 : 0
                width: rowColumn.width
                captionWidth: 100
                valueWidth: Math.min(valueNaturalWidth, rowColumn.width - captionWidth - unitWidth)
                valueAlignment: "left"
                caption: modelData.caption
                value: modelData.value
                unit: modelData.unit || ""
                valueColor: modelData.color || StyleDefines.applicationText
            }
        }
    }
}
