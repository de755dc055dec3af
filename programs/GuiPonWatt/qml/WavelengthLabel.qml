import QtQuick 2.12

// Left part of a row of the measurement view: location, wavelength and a detail line with the
// reference (relative mode) or the dBm power (pass/fail mode).
Rectangle {
    id: label
    property string wavelength: "--"
    property string ponLocation: ""
    property string reference: ""
    property string power: ""
    property int wlenNumber: 0
    property bool relativeMode: false
    property bool passFailMode: false
    readonly property bool showDetails: wlenNumber < 4
    property alias detailText: detail.text
    signal clicked()

    border.color: "grey"
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#E1E2E2" }
        GradientStop { position: 0.5; color: "#F4F5F5" }
        GradientStop { position: 1.0; color: "#E1E2E2" }
    }

    function placeWavelength() {
        if (showDetails) {
            wavelengthText.anchors.bottom = undefined
            wavelengthText.anchors.verticalCenter = label.verticalCenter
        } else {
            wavelengthText.anchors.verticalCenter = undefined
            wavelengthText.anchors.bottom = label.bottom
        }
    }
    function renewDetail() {
        if (relativeMode)
            detail.text = qsTr("Ref:") + " " + reference + " " + qsTr("dBm")
        else if (passFailMode)
            detail.text = qsTr("Pow:") + " " + power + " " + qsTr("dBm")
        else
            detail.text = ""
    }

    Component.onCompleted: { placeWavelength(); renewDetail() }
    onShowDetailsChanged: placeWavelength()
    onReferenceChanged: if (relativeMode) renewDetail()
    onPowerChanged: if (passFailMode) renewDetail()
    onRelativeModeChanged: renewDetail()
    onPassFailModeChanged: renewDetail()

    Text {
        id: locationText
        objectName: "locationText"
        x: 10
        anchors.bottom: wavelengthText.top
        anchors.bottomMargin: -2
        text: label.ponLocation
        color: "#666666"
        font.pixelSize: 16
    }
    Text {
        id: wavelengthText
        objectName: "wavelengthText"
        x: 10
        text: label.wavelength
        color: "black"
        font.bold: true
        font.pixelSize: 18
    }
    Text {
        id: detail
        objectName: "detailText"
        x: 10
        anchors.top: wavelengthText.bottom
        visible: label.showDetails
        color: "#666666"
        font.pixelSize: 13
    }
    MouseArea {
        anchors.fill: parent
        onClicked: label.clicked()
    }
}
