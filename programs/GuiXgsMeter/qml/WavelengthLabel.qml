import QtQuick 2.12

// Left cell of a wavelength row: location, wavelength and, with few rows, the reference (in
// relative mode) or the dBm power (in pass/fail mode).
Rectangle {
    id: cell
    border.color: "gray"
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#E1E2E2" }
        GradientStop { position: 0.5; color: "#F4F5F5" }
        GradientStop { position: 1.0; color: "#E1E2E2" }
    }

    property string wavelengthText: "--"
    property string locationText: ""
    property string reference: ""
    property string power: "--"
    property bool relative: false
    property bool passFail: false
    property int wlenNumber: 0
    readonly property bool details: wlenNumber < 4
    property string detailText: ""

    signal clicked()

    function updateDetail() {
        if (relative)
            detailText = "Ref:" + " " + reference + " " + "dBm"
        else if (passFail)
            detailText = "Pow:" + " " + power + " " + "dBm"
        else
            detailText = ""
    }
    onReferenceChanged: if (relative) updateDetail()
    onPowerChanged: if (passFail) updateDetail()
    onRelativeChanged: updateDetail()
    onPassFailChanged: updateDetail()
    Component.onCompleted: updateDetail()

    Text {
        id: location
        objectName: "locationText"
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.bottom: wavelength.top
        anchors.bottomMargin: cell.wlenNumber > 4 ? -4 : -2
        text: cell.locationText
        font.pixelSize: Math.min(16, cell.height / 3)
        color: "#666666"
    }
    Text {
        id: wavelength
        objectName: "wavelengthText"
        anchors.left: parent.left
        anchors.leftMargin: 10
        // Centred while details show, else at the bottom of the cell.
        y: cell.details ? (cell.height - height) / 2 : cell.height - height
        text: cell.wavelengthText
        font.bold: true
        font.pixelSize: Math.min(18, cell.height / 2.2)
        color: "black"
    }
    Text {
        objectName: "detailText"
        visible: cell.details
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.top: wavelength.bottom
        text: cell.detailText
        font.pixelSize: 13
        color: "#666666"
    }
    MouseArea {
        anchors.fill: parent
        onClicked: cell.clicked()
    }
}
