import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// The power or loss page of a stored result: the row captions at the bottom left and one data
// block per result (`blocks`, each the properties of a PowerLossDataComponent and `shown`).
StorageDetailPage {
    id: page
    property var captions: []
    property var blocks: []
    property int spacing: 6

    Column {
        x: 10
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        spacing: 5
        Repeater {
            model: page.captions
            Text {
                text: modelData
                color: StyleDefines.applicationSubText
                font.pixelSize: StyleDefines.smallTextFontSize
            }
        }
    }
    Row {
        x: 94
        y: 10
        height: parent.height - 22
        spacing: page.spacing
        Repeater {
            model: page.blocks
            PowerLossDataComponent {
                objectName: "powerLossBlock"
                visible: modelData.shown
                width: 68
                height: parent.height
                displayMode: modelData.displayMode
                evalEnabled: modelData.evalEnabled
                evalState: modelData.evalState
                value: modelData.value
                minValue: modelData.minValue
                maxValue: modelData.maxValue
                lowerThreshold: modelData.lowerThreshold
                upperThreshold: modelData.upperThreshold
                lowerMargin: modelData.lowerMargin
                upperMargin: modelData.upperMargin
                signalName: modelData.signalName
                wavelength: modelData.wavelength
            }
        }
    }
}
