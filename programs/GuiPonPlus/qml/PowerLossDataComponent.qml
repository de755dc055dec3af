import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// One stored power or loss result as a 70 x 120 block: the evaluation picture, the signal name and
// wavelength, a small bar graph and the value over the upper and lower thresholds.
Item {
    id: block
    property string displayMode: "power"
    property bool evalEnabled: false
    property string evalState: ""
    property string value: ""
    property string minValue: "0"
    property string maxValue: "0"
    property string lowerThreshold: "0"
    property string upperThreshold: "0"
    property string lowerMargin: "0"
    property string upperMargin: "0"
    property string signalName: ""
    property string wavelength: ""

    readonly property bool plainMode: displayMode === "power" || displayMode === "loss"
    readonly property string unit: displayMode === "loss" || displayMode === "loss_pass_fail" ? "dB" : "dBm"
    readonly property string picture: !evalEnabled ? "PICTURES/pictures/pic_pass-fail-disabled_disabled_16x16.png"
                                    : evalState === resultcontainer.resultPass ? "ICONS/icons/icons-green-medium/icon_pass_14x14.png"
                                    : evalState === resultcontainer.resultFail ? "ICONS/icons/icons-red-medium/icon_fail_14x14.png"
                                    : evalState === resultcontainer.resultOver ? "ICONS/icons/icons-red-medium/icon_alert_14x14.png"
                                    : ""
    readonly property real valueColumnWidth: width - Math.max(valueRow.unitWidth, upperRow.unitWidth, lowerRow.unitWidth)

    width: 70
    height: 120

    Item {
        id: pictureBand
        width: parent.width
        height: 18
        Image {
            objectName: "evaluationPicture"
            anchors.centerIn: parent
            visible: block.picture !== ""
            source: block.picture !== "" ? "qrc:/" + block.picture : ""
        }
    }
    Text {
        id: nameText
        objectName: "signalName"
        anchors.top: pictureBand.bottom
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        elide: Text.ElideRight
        text: block.signalName
        color: StyleDefines.applicationText
        font.bold: true
        font.pixelSize: StyleDefines.smallTextFontSize
    }
    Text {
        id: wavelengthText
        anchors.top: nameText.bottom
        anchors.topMargin: 2
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        text: block.wavelength + " nm"
        color: StyleDefines.applicationSubText
        font.pixelSize: StyleDefines.extraSmallTextFontSize
    }
    Item {
        id: barSpace
        anchors.top: wavelengthText.bottom
        anchors.bottom: valueRow.top
        width: parent.width
        // A low block keeps the bar between the texts.
        clip: true
        SmallBarGraphComponent {
            objectName: "smallBarGraph"
            x: 4
            width: parent.width - 8
            height: implicitHeight
            anchors.verticalCenter: parent.verticalCenter
            bargraphHeight: 10
            underBarWidth: 4
            overBarWidth: 4
            displayMode: block.displayMode
            value: block.value
            minValue: block.minValue
            maxValue: block.maxValue
            lowerThreshold: block.lowerThreshold
            upperThreshold: block.upperThreshold
            lowerMargin: block.lowerMargin
            upperMargin: block.upperMargin
        }
    }
    CaptionValueUnitComponent {
        id: valueRow
        objectName: "valueRow"
        anchors.bottom: upperRow.top
        anchors.bottomMargin: 4
        captionWidth: 0
        valueWidth: block.valueColumnWidth
        value: block.value.trim()
        unit: block.unit
    }
    CaptionValueUnitComponent {
        id: upperRow
        objectName: "upperThresholdRow"
        anchors.bottom: lowerRow.top
        anchors.bottomMargin: 4
        captionWidth: 0
        valueWidth: block.valueColumnWidth
        value: block.plainMode ? resultcontainer.resultInvalid : block.upperThreshold.trim()
        unit: block.unit
        valueColor: StyleDefines.applicationSubText
        unitColor: StyleDefines.applicationSubText
    }
    CaptionValueUnitComponent {
        id: lowerRow
        objectName: "lowerThresholdRow"
        anchors.bottom: parent.bottom
        captionWidth: 0
        valueWidth: block.valueColumnWidth
        value: block.plainMode ? resultcontainer.resultInvalid : block.lowerThreshold.trim()
        unit: block.unit
        valueColor: StyleDefines.applicationSubText
        unitColor: StyleDefines.applicationSubText
    }
}
