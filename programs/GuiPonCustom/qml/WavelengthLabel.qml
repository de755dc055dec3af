import QtQuick 2.12

// Left cell of a wavelength row: where the wavelength is measured, the wavelength, and a detail
// line (the reference in relative mode, the power in dBm in pass/fail mode).
Rectangle {
    id: wavelengthCell
    property string locationText: ""
    property string wavelengthText: "--"
    property string reference: ""
    property string power: ""
    property bool relative: false
    property bool passFail: false
    property bool showDetails: true
    readonly property string detailText: relative ? "Ref:" + " " + reference + " " + "dBm"
                                         : passFail ? "Pow:" + " " + power + " " + "dBm" : ""
    border.color: "gray"
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#E1E2E2" }
        GradientStop { position: 0.5; color: "#F4F5F5" }
        GradientStop { position: 1.0; color: "#E1E2E2" }
    }
    Text {
        id: location
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.bottom: wavelength.top
        anchors.bottomMargin: -5
        // Line boxes of the font's pixel size, so that the three lines fit a row of the panel.
        height: font.pixelSize
        verticalAlignment: Text.AlignVCenter
        text: wavelengthCell.locationText
        color: "#666666"
        font.pixelSize: 16
    }
    Text {
        id: wavelength
        objectName: "wavelengthText"
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: wavelengthCell.showDetails ? parent.verticalCenter : undefined
        anchors.bottom: wavelengthCell.showDetails ? undefined : parent.bottom
        height: font.pixelSize
        verticalAlignment: Text.AlignVCenter
        text: wavelengthCell.wavelengthText
        font.bold: true
        font.pixelSize: 18
        color: "black"
    }
    Text {
        objectName: "detailText"
        visible: wavelengthCell.showDetails
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.top: wavelength.bottom
        anchors.topMargin: -3
        height: font.pixelSize
        verticalAlignment: Text.AlignVCenter
        text: wavelengthCell.detailText
        color: "#666666"
        font.pixelSize: 13
    }
}
