import QtQuick 2.12
import "StyleDefines.js" as StyleDefines
import "BarGraph.js" as BarGraph

// A result on a bar: the range of the instrument, or the two thresholds with the sections below
// and above them, the value marker with its label, and the margins while the value lies between
// the thresholds. Values come as texts ("N/A", "LOW", "HIGH" or a number).
Item {
    id: graph
    property int bargraphHeight: 12
    property int underBarWidth: 40
    property int overBarWidth: 40
    property string displayMode: "power"
    property string value: "0"
    property string lowerMargin: "0"
    property string upperMargin: "0"
    property string minValue: "0"
    property string maxValue: "0"
    property string lowerThreshold: "0"
    property string upperThreshold: "0"
    property string minValueText: qsTr("Min. input power")
    property string maxValueText: qsTr("Max. input power")
    property string lowerMarginText: qsTr("Lower Margin")
    property string upperMarginText: qsTr("Upper Margin")
    property string lowerThresholdText: qsTr("Lower Threshold")
    property string upperThresholdText: qsTr("Upper Threshold")

    readonly property var flags: BarGraph.classify(value, displayMode, minValue, maxValue, lowerThreshold, upperThreshold)
    readonly property bool showThresholds: flags.showThresholds
    readonly property bool showMargins: flags.showThresholds && flags.inside
    readonly property string unit: BarGraph.unit(displayMode)
    readonly property bool plainMode: displayMode === "power" || displayMode === "loss"
    readonly property bool lowerFromRange: plainMode || !BarGraph.isNumber(lowerThreshold)
    readonly property bool upperFromRange: plainMode || !BarGraph.isNumber(upperThreshold)
    readonly property int u: showThresholds ? underBarWidth : 0
    readonly property int o: showThresholds ? overBarWidth : 0
    readonly property real markerPosition: BarGraph.position(flags, value, minValue, maxValue, lowerThreshold,
                                                             upperThreshold, width, underBarWidth, overBarWidth)
    property real markerX: markerPosition
    Behavior on markerX { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
    readonly property bool alarm: showThresholds && (flags.low || flags.high || flags.under || flags.over)
    readonly property color markerColor: alarm ? StyleDefines.bargraphRedBarColor : StyleDefines.bargraphCurrentValueColor
    readonly property real barTop: valueLabel.height + 10
    readonly property int lowerMarkerLength: lowerFromRange ? 32 : 58
    readonly property int upperMarkerLength: upperFromRange ? 32 : 58
    readonly property real lowerMarkerX: u + 1
    readonly property real upperMarkerX: width - o

    width: parent ? parent.width : 300
    implicitHeight: valueLabel.height + bargraphHeight + 10 + Math.max(lowerMarkerLength, upperMarkerLength) - bargraphHeight
                    + Math.max(lowerCaption.height, upperCaption.height) + Math.max(lowerValue.height, upperValue.height)

    // ---- the bar ----
    Rectangle {
        objectName: "underSection"
        y: graph.barTop
        width: graph.u
        height: graph.bargraphHeight
        color: graph.flags.under || graph.flags.low ? StyleDefines.bargraphRedBarColor : StyleDefines.bargraphColor
    }
    Rectangle {
        objectName: "lowerMarginSection"
        x: graph.u
        y: graph.barTop
        width: graph.flags.showRange || graph.showMargins
               ? Math.max(0, Math.min(graph.width - graph.o, graph.markerX) - graph.u) : 0
        height: graph.bargraphHeight
        color: graph.flags.high || graph.flags.low ? StyleDefines.bargraphColor
             : graph.showMargins ? StyleDefines.bargraphGreenBarColor
             : graph.flags.showRange && !graph.flags.thresholdInvalid ? StyleDefines.bargraphBlueBarColor
             : StyleDefines.lightGrey
    }
    Rectangle {
        objectName: "upperMarginSection"
        readonly property real start: graph.u + lowerMarginSectionWidth()
        function lowerMarginSectionWidth() {
            return graph.flags.showRange || graph.showMargins
                    ? Math.max(0, Math.min(graph.width - graph.o, graph.markerX) - graph.u) : 0
        }
        x: start
        y: graph.barTop
        width: Math.max(0, graph.width - graph.o - start)
        height: graph.bargraphHeight
        color: graph.flags.high || graph.flags.low ? StyleDefines.bargraphColor
             : graph.showMargins ? StyleDefines.bargraphLightGreenBarColor
             : graph.flags.showRange && !graph.flags.thresholdInvalid ? StyleDefines.bargraphLightBlueBarColor
             : StyleDefines.bargraphColor
    }
    Rectangle {
        objectName: "overSection"
        x: graph.width - graph.o
        y: graph.barTop
        width: graph.o
        height: graph.bargraphHeight
        color: graph.flags.over || graph.flags.high ? StyleDefines.bargraphRedBarColor : StyleDefines.bargraphColor
    }

    // ---- threshold markers with their captions and values ----
    Item {
        id: lowerMarker
        objectName: "lowerMarker"
        x: graph.lowerMarkerX
        y: graph.barTop
        width: 1
        height: graph.lowerMarkerLength
        Rectangle { width: 1; height: parent.height; color: StyleDefines.lightGrey }
        Rectangle { x: -1; y: parent.height - 3; width: 3; height: 3; color: StyleDefines.lightGrey }
    }
    Item {
        id: upperMarker
        objectName: "upperMarker"
        x: graph.upperMarkerX
        y: graph.barTop
        width: 1
        height: graph.upperMarkerLength
        Rectangle { width: 1; height: parent.height; color: StyleDefines.lightGrey }
        Rectangle { x: -1; y: parent.height - 3; width: 3; height: 3; color: StyleDefines.lightGrey }
    }
    function sideX(item, markerX, lowerSide) {
        if (graph.showThresholds)
            return Math.max(0, Math.min(graph.width - item.width, markerX - item.width / 2))
        return lowerSide ? Math.max(0, markerX) : Math.min(graph.width, markerX) - item.width
    }
    Text {
        id: lowerCaption
        objectName: "lowerCaption"
        x: graph.sideX(lowerCaption, graph.lowerMarkerX, true)
        y: graph.barTop + graph.lowerMarkerLength
        textFormat: Text.PlainText
        text: graph.lowerFromRange ? graph.minValueText : graph.lowerThresholdText
        color: StyleDefines.bargraphThresholdValueColor
        font.pixelSize: StyleDefines.bargraphMarginCaptionFontSize
    }
    Row {
        id: lowerValue
        x: graph.sideX(lowerValue, graph.lowerMarkerX, true)
        y: lowerCaption.y + lowerCaption.height - 1
        spacing: 4
        Text {
            objectName: "lowerValue"
            textFormat: Text.PlainText
            text: (graph.lowerFromRange ? graph.minValue : graph.lowerThreshold).trim()
            color: StyleDefines.bargraphThresholdValueColor
            font.bold: true
            font.pixelSize: StyleDefines.bargraphMarginValueFontSize
        }
        Text {
            anchors.baseline: parent.children[0].baseline
            text: graph.unit
            color: StyleDefines.bargraphThresholdValueColor
            font.pixelSize: StyleDefines.bargraphMarginCaptionFontSize
        }
    }
    Text {
        id: upperCaption
        objectName: "upperCaption"
        x: graph.sideX(upperCaption, graph.upperMarkerX, false)
        y: graph.barTop + graph.upperMarkerLength
        textFormat: Text.PlainText
        text: graph.upperFromRange ? graph.maxValueText : graph.upperThresholdText
        color: StyleDefines.bargraphThresholdValueColor
        font.pixelSize: StyleDefines.bargraphMarginCaptionFontSize
    }
    Row {
        id: upperValue
        x: graph.sideX(upperValue, graph.upperMarkerX, false)
        y: upperCaption.y + upperCaption.height - 1
        spacing: 4
        Text {
            objectName: "upperValue"
            textFormat: Text.PlainText
            text: (graph.upperFromRange ? graph.maxValue : graph.upperThreshold).trim()
            color: StyleDefines.bargraphThresholdValueColor
            font.bold: true
            font.pixelSize: StyleDefines.bargraphMarginValueFontSize
        }
        Text {
            anchors.baseline: parent.children[0].baseline
            text: graph.unit
            color: StyleDefines.bargraphThresholdValueColor
            font.pixelSize: StyleDefines.bargraphMarginCaptionFontSize
        }
    }

    // ---- margins, while the value lies between the thresholds ----
    Column {
        objectName: "lowerMarginBlock"
        visible: graph.showMargins
        x: graph.lowerMarkerX + 4
        y: graph.barTop + graph.bargraphHeight + 4
        Text {
            text: graph.lowerMarginText
            color: StyleDefines.bargraphGreenBarColor
            font.pixelSize: StyleDefines.bargraphMarginCaptionFontSize
        }
        Row {
            spacing: 4
            Text {
                textFormat: Text.PlainText
                text: graph.lowerMargin.trim()
                color: StyleDefines.bargraphGreenBarColor
                font.bold: true
                font.pixelSize: StyleDefines.bargraphMarginValueFontSize
            }
            Text {
                anchors.baseline: parent.children[0].baseline
                text: "dB"
                color: StyleDefines.bargraphGreenBarColor
                font.pixelSize: StyleDefines.bargraphMarginCaptionFontSize
            }
        }
    }
    Column {
        objectName: "upperMarginBlock"
        visible: graph.showMargins
        x: graph.upperMarkerX - 4 - width
        y: graph.barTop + graph.bargraphHeight + 4
        Text {
            anchors.right: parent.right
            text: graph.upperMarginText
            color: StyleDefines.bargraphLightGreenBarColor
            font.pixelSize: StyleDefines.bargraphMarginCaptionFontSize
        }
        Row {
            anchors.right: parent.right
            spacing: 4
            Text {
                textFormat: Text.PlainText
                text: graph.upperMargin.trim()
                color: StyleDefines.bargraphLightGreenBarColor
                font.bold: true
                font.pixelSize: StyleDefines.bargraphMarginValueFontSize
            }
            Text {
                anchors.baseline: parent.children[0].baseline
                text: "dB"
                color: StyleDefines.bargraphLightGreenBarColor
                font.pixelSize: StyleDefines.bargraphMarginCaptionFontSize
            }
        }
    }

    // ---- the value marker and its label, kept inside the bar ----
    Row {
        id: valueLabel
        objectName: "valueLabel"
        x: Math.max(0, Math.min(graph.width - width, graph.markerX - width / 2))
        spacing: 4
        Text {
            objectName: "valueText"
            textFormat: Text.PlainText
            text: graph.value
            color: graph.markerColor
            font.bold: true
            font.pixelSize: StyleDefines.bargraphCurrentValueFontSize
        }
        Text {
            anchors.baseline: parent.children[0].baseline
            text: graph.unit
            color: graph.markerColor
            font.pixelSize: StyleDefines.bargraphCurrentValueUnitFontSize
        }
    }
    Item {
        objectName: "valueMarker"
        x: graph.markerX
        y: valueLabel.height
        width: 1
        height: graph.bargraphHeight + 10
        Rectangle { x: -1; width: 3; height: 3; color: graph.markerColor }
        Rectangle { width: 1; height: parent.height; color: graph.markerColor }
    }
}
