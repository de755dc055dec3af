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
    // The lines stand one above the other without overlapping; where the cell is too low for
    // their sizes (16, 18 and 13 pixels), all are set smaller by the same factor.
    readonly property bool showsDetail: showDetails && detailText.length > 0
    readonly property real naturalHeight: 1.2 * ((locationText.length > 0 ? 16 : 0) + 18 + (showsDetail ? 13 : 0))
    readonly property real scale: Math.min(1, (height - 4) / naturalHeight)

    Column {
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 2
        anchors.verticalCenter: wavelengthCell.showDetails ? parent.verticalCenter : undefined
        anchors.bottom: wavelengthCell.showDetails ? undefined : parent.bottom
        Text {
            id: location
            objectName: "locationText"
            visible: text.length > 0
            text: wavelengthCell.locationText
            color: "#666666"
            font.pixelSize: Math.floor(16 * wavelengthCell.scale)
        }
        Text {
            id: wavelength
            objectName: "wavelengthText"
            text: wavelengthCell.wavelengthText
            font.bold: true
            font.pixelSize: Math.floor(18 * wavelengthCell.scale)
            color: "black"
        }
        Text {
            objectName: "detailText"
            visible: wavelengthCell.showDetails
            text: wavelengthCell.detailText
            color: "#666666"
            font.pixelSize: Math.floor(13 * wavelengthCell.scale)
        }
    }
}
