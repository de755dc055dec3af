import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// Shown while the receiver's photodiode has not reached its calibration temperature: green with
// "OK" once it has, red with "NOT OK" before. It takes every touch while shown.
Rectangle {
    id: screen
    objectName: "warmupInfoScreen"
    property real apdTemp: 0
    property real minCalTemp: 0
    property bool isCalibrationTempOk: false

    opacity: 0
    visible: opacity > 0
    color: isCalibrationTempOk ? StyleDefines.applicationBackgroundGreen : StyleDefines.applicationBackgroundRed

    MouseArea { anchors.fill: parent }
    Column {
        y: 60
        width: parent.width
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Temperature")
            color: StyleDefines.applicationTextInverted
            font.pixelSize: 18
        }
        Text {
            objectName: "temperatureVerdict"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: screen.isCalibrationTempOk ? qsTr("OK") : qsTr("NOT OK")
            color: StyleDefines.applicationTextInverted
            font.bold: true
            font.pixelSize: 48
        }
    }
    Text {
        objectName: "currentTemperature"
        x: 10
        anchors.bottom: minimum.top
        text: qsTr("Cur. APD temp.:  ") + screen.apdTemp.toFixed(3) + "\u00b0C"
        color: StyleDefines.applicationTextInverted
        font.pixelSize: 12
    }
    Text {
        id: minimum
        objectName: "minimumTemperature"
        x: 10
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        text: qsTr("Min. APD temp.: ") + screen.minCalTemp.toFixed(3) + "\u00b0C"
        color: StyleDefines.applicationTextInverted
        font.pixelSize: 12
    }
}
