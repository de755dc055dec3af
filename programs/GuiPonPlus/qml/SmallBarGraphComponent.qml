import QtQuick 2.12
import "StyleDefines.js" as StyleDefines
import "BarGraph.js" as BarGraph

// The bar graph of a stored result, without texts: the sections, two threshold markers standing
// on the bottom edge and the value marker. `look` is the state of the value against its limits.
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

    property string look: "INVALID"
    function classify() {
        look = BarGraph.smallState(look, value, displayMode, minValue, maxValue, lowerThreshold, upperThreshold)
    }
    onValueChanged: classify()
    onDisplayModeChanged: classify()
    onMinValueChanged: classify()
    onMaxValueChanged: classify()
    onLowerThresholdChanged: classify()
    onUpperThresholdChanged: classify()
    Component.onCompleted: classify()

    readonly property bool plainMode: displayMode === "power" || displayMode === "loss"
    readonly property int u: plainMode || !BarGraph.isNumber(lowerThreshold) ? 1 : underBarWidth
    readonly property int o: plainMode || !BarGraph.isNumber(upperThreshold) ? 1 : overBarWidth
    readonly property real markerPosition: BarGraph.smallPosition(look, displayMode, value, minValue, maxValue,
                                                                  lowerThreshold, upperThreshold, width, u, o)
    property real markerX: markerPosition
    Behavior on markerX { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
    readonly property real barTop: height - 16
    readonly property color markerColor: look === "OVER" || look === "UNDER" ? StyleDefines.bargraphRedBarColor
                                       : (look === "HIGH" || look === "LOW") && !plainMode ? StyleDefines.bargraphRedBarColor
                                       : StyleDefines.bargraphCurrentValueColor
    readonly property bool marginShown: look === "IN" || look === "NO_PASS_FAIL" || look === "NO_THRESHOLDS"

    implicitHeight: bargraphHeight + 4 + 16 - bargraphHeight

    Rectangle {
        objectName: "underSection"
        y: graph.barTop
        width: graph.u
        height: graph.bargraphHeight
        color: graph.look === "UNDER" || graph.look === "LOW" ? StyleDefines.bargraphRedBarColor : StyleDefines.bargraphColor
    }
    Rectangle {
        id: lowerSection
        objectName: "lowerMarginSection"
        x: graph.u
        y: graph.barTop
        width: graph.marginShown ? Math.max(0, Math.min(graph.width - graph.o, graph.markerX) - graph.u) : 0
        height: graph.bargraphHeight
        color: graph.look === "IN" ? StyleDefines.bargraphGreenBarColor
             : graph.look === "NO_PASS_FAIL" ? StyleDefines.bargraphBlueBarColor
             : graph.look === "NO_THRESHOLDS" ? StyleDefines.lightGrey : StyleDefines.bargraphColor
        Behavior on color { ColorAnimation { duration: 300 } }
    }
    Rectangle {
        objectName: "upperMarginSection"
        x: graph.u + lowerSection.width
        y: graph.barTop
        width: Math.max(0, graph.width - graph.o - x)
        height: graph.bargraphHeight
        color: graph.look === "IN" ? StyleDefines.bargraphLightGreenBarColor
             : graph.look === "NO_PASS_FAIL" ? StyleDefines.bargraphLightBlueBarColor : StyleDefines.bargraphColor
        Behavior on color { ColorAnimation { duration: 300 } }
    }
    Rectangle {
        objectName: "overSection"
        x: graph.width - graph.o
        y: graph.barTop
        width: graph.o
        height: graph.bargraphHeight
        color: graph.look === "OVER" || graph.look === "HIGH" ? StyleDefines.bargraphRedBarColor : StyleDefines.bargraphColor
    }
    Rectangle { x: graph.u; y: graph.barTop; width: 1; height: 16; color: StyleDefines.lightGrey }
    Rectangle { x: graph.width - graph.o; y: graph.barTop; width: 1; height: 16; color: StyleDefines.lightGrey }
    Rectangle {
        objectName: "valueMarker"
        visible: graph.look !== "INVALID"
        x: graph.markerX
        y: graph.barTop + graph.bargraphHeight - height
        width: 1
        height: graph.bargraphHeight + 4
        color: graph.markerColor
    }
}
