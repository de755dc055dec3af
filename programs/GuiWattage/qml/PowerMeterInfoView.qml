import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines

// The ranges of the meter: the wavelengths it can be set to and the powers it measures.
SubView {
    id: infoView
    objectName: "powerMeterInfoView"
    titleText: qsTr("Info")
    disableOnScreenMenuProperty: true
    resultTimerRunning: false
    button1Text: ""
    property int wlenMin: 0
    property int wlenMax: 0
    property real referenceMin: 0
    property real referenceMax: 0

    // The bounds are read when the page opens: they announce no change.
    function readBounds() {
        wlenMin = setupcontainer.wlenMin
        wlenMax = setupcontainer.wlenMax
        referenceMin = setupcontainer.referenceMin
        referenceMax = setupcontainer.referenceMax
    }
    onVisibleChanged: if (visible) readBounds()
    Component.onCompleted: readBounds()

    Column {
        anchors.fill: parent
        Rectangle {
            width: parent.width
            height: parent.height * 1.2 / 3
            color: GlobalDefines.paletteMenuBackgroundColor
            border.width: 1
            Text {
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                text: "\u03bb"
                font.pixelSize: 100
                color: "#E4E1E6"
            }
        }
        Rectangle {
            width: parent.width
            height: parent.height * 0.8 / 3
            color: GlobalDefines.palettePrimaryColor
            border.width: 1
            Text {
                objectName: "wavelengthRange"
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Adjustable Wavelength Range:\n%1 nm to %2 nm").arg(infoView.wlenMin).arg(infoView.wlenMax)
                color: "black"
            }
        }
        Rectangle {
            width: parent.width
            height: parent.height / 3
            color: GlobalDefines.paletteMenuBackgroundColor
            border.width: 1
            Text {
                objectName: "powerRange"
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Power Measurement Range:\n%1 dBm to %2 dBm").arg(infoView.referenceMin).arg(infoView.referenceMax)
                color: "#E4E1E6"
            }
        }
    }
}
