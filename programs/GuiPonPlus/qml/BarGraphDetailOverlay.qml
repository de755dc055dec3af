import QtQuick 2.12
import "StyleDefines.js" as StyleDefines
import "BarGraph.js" as BarGraph

// A detail overlay of one power or loss result on a bar graph: the blinking message bar while a
// threshold or the reference is missing, the header with sub-header and evaluation, the bar.
// The main view sets `state` to the evaluation text at each update.
DetailOverlay {
    id: overlay
    property string header: ""
    property string subHeader: ""
    property bool evalEnabled: false
    property string passFailMode: "power_pass_fail"
    property string plainMode: "power"
    property string value: resultcontainer.resultInvalid
    property string lowerMargin: "0"
    property string upperMargin: "0"
    property string lowerThreshold: "0"
    property string upperThreshold: "0"
    property string minValue: "0"
    property string maxValue: "0"
    property string minValueText: qsTr("Min. input power")
    property string maxValueText: qsTr("Max. input power")
    property string messageText: qsTr("Thresholds <b>not</b> available!")
    property bool messageShown: evalEnabled && thresholdMissing
    readonly property bool thresholdMissing: !BarGraph.isNumber(lowerThreshold) || !BarGraph.isNumber(upperThreshold)
    property string evaluationText: ""
    // The member's own reads, done at each update.
    function refresh() {}

    function updateResults() {
        refresh()
        evaluationText = evalEnabled ? state : ""
    }

    readonly property string look: state === resultcontainer.resultInvalid ? "invalid"
                                 : state === "ALERT" || state === "OVER" ? "alert"
                                 : state === "FAIL" ? "fail" : state === "PASS" ? "pass" : "other"
    readonly property string picture: look === "invalid" ? "PICTURES/pictures/pic_pass-fail-disabled_disabled_16x16.png"
                                    : look === "alert" ? "PICTURES/pictures/pic_alert_d50032_16x16.png"
                                    : look === "fail" ? "PICTURES/pictures/pic_fail_d50032_16x16.png"
                                    : look === "pass" ? "PICTURES/pictures/pic_pass_2cb34a_16x16.png" : ""

    // The blinking message bar: its text shows for 1500 ms and hides for 500 ms.
    Rectangle {
        id: messageBar
        objectName: "detailMessageBar"
        parent: overlay
        width: overlay.width
        height: overlay.messageShown ? 20 : 0
        visible: height > 0
        clip: true
        Behavior on height { NumberAnimation { duration: 200 } }
        color: StyleDefines.messageBackground
        Text {
            id: messageLine
            objectName: "detailMessageText"
            anchors.centerIn: parent
            textFormat: Text.StyledText
            text: overlay.messageText
            color: StyleDefines.applicationTextInverted
            font.pixelSize: StyleDefines.onScreenMessageTextFontSize
        }
        Timer {
            running: messageBar.visible
            repeat: true
            interval: messageLine.visible ? 1500 : 500
            onTriggered: messageLine.visible = !messageLine.visible
            onRunningChanged: if (!running) messageLine.visible = true
        }
    }
    Item {
        y: messageBar.height
        width: parent.width
        height: parent.height - y
        Text {
            id: headerText
            objectName: "detailHeader"
            y: overlay.messageShown ? 6 : 16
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
            width: evaluation.x - 24 - x
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: overlay.subHeader
            color: StyleDefines.applicationSubText
            font.pixelSize: StyleDefines.detailScreenSubHeaderFontSize
        }
        Text {
            id: evaluation
            objectName: "detailEvaluation"
            anchors.right: parent.right
            anchors.baseline: headerText.baseline
            textFormat: Text.PlainText
            text: overlay.evaluationText
            font.bold: true
            font.pixelSize: overlay.evalEnabled ? StyleDefines.detailScreenHeaderFontSize : StyleDefines.detailScreenSubHeaderFontSize
            color: overlay.look === "invalid" ? StyleDefines.superLightGreyText
                 : overlay.look === "alert" || overlay.look === "fail" ? StyleDefines.applicationTextRed
                 : overlay.look === "pass" ? StyleDefines.applicationTextGreen
                 : overlay.evalEnabled ? StyleDefines.applicationText : StyleDefines.applicationTextSuperLight
        }
        Image {
            objectName: "detailEvaluationPicture"
            anchors.right: evaluation.left
            anchors.rightMargin: 4
            anchors.verticalCenter: headerText.verticalCenter
            visible: overlay.picture !== ""
            source: overlay.picture !== "" ? "qrc:/" + overlay.picture : ""
        }
        BarGraphComponent {
            objectName: "detailBarGraph"
            width: parent.width
            height: implicitHeight
            anchors.bottom: parent.bottom
            anchors.bottomMargin: overlay.evalEnabled ? 4 : 24
            displayMode: overlay.evalEnabled ? overlay.passFailMode : overlay.plainMode
            value: overlay.value
            lowerMargin: overlay.lowerMargin
            upperMargin: overlay.upperMargin
            lowerThreshold: overlay.lowerThreshold
            upperThreshold: overlay.upperThreshold
            minValue: overlay.minValue
            maxValue: overlay.maxValue
            minValueText: overlay.minValueText
            maxValueText: overlay.maxValueText
            lowerThresholdText: qsTr("Lower Threshold")
            upperThresholdText: qsTr("Upper Threshold")
        }
    }
}
