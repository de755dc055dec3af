import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// The OLT or ONU/ONT page of a stored result: caption/value rows beside a light stripe; `rows`
// lists {caption, value, unit, color, shown}.
StorageDetailPage {
    id: page
    property var rows: []

    Rectangle {
        x: 11
        y: rowColumn.y
        width: 4
        height: rowColumn.height
        color: StyleDefines.superLightGrey
    }
    Column {
        id: rowColumn
        x: 22
        y: 16
        width: parent.width - 32
        spacing: 2
        Repeater {
            model: page.rows
            CaptionValueUnitComponent {
                objectName: "storageDataRow"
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
