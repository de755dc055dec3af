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
    // The lines stand one above the other without overlapping. Where the cell is too low for
    // three lines, the location stands before the wavelength on one line, so that the detail line
    // keeps a readable size; where even that does not fit, all are set smaller by the same factor.
    readonly property bool showsDetail: showDetails && detailText.length > 0
    readonly property bool hasLocation: locationText.length > 0
    readonly property real threeLineHeight: 1.2 * ((hasLocation ? 16 : 0) + 18 + (showsDetail ? 13 : 0))
    readonly property bool locationInline: hasLocation && showsDetail && height - 4 < threeLineHeight
    readonly property real naturalHeight: locationInline ? 1.2 * (15 + 12) : threeLineHeight
    readonly property real scale: Math.min(1, (height - 4) / naturalHeight)

    Column {
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 2
        anchors.verticalCenter: wavelengthCell.showDetails ? parent.verticalCenter : undefined
        anchors.bottom: wavelengthCell.showDetails ? undefined : parent.bottom
        Text {
            objectName: "locationText"
            visible: wavelengthCell.hasLocation && !wavelengthCell.locationInline
            text: wavelengthCell.locationText
            color: "#666666"
            font.pixelSize: Math.floor(16 * wavelengthCell.scale)
        }
        Row {
            width: parent.width
            spacing: 3
            Text {
                id: inlineLocation
                objectName: "inlineLocationText"
                visible: wavelengthCell.locationInline
                anchors.baseline: wavelength.baseline
                text: wavelengthCell.locationText
                color: "#666666"
                font.pixelSize: Math.floor(11 * wavelengthCell.scale)
            }
            Text {
                id: wavelength
                objectName: "wavelengthText"
                // beside the location it takes the room left, set smaller where that is short
                readonly property real room: parent.width - inlineLocation.width - parent.spacing
                text: wavelengthCell.wavelengthText
                font.bold: true
                font.pixelSize: wavelengthCell.locationInline
                                ? Math.max(10, Math.min(Math.floor(15 * wavelengthCell.scale),
                                                        Math.floor(15 * room / Math.max(1, inlineMetrics.advanceWidth))))
                                : Math.floor(18 * wavelengthCell.scale)
                TextMetrics {
                    id: inlineMetrics
                    font.bold: true
                    font.pixelSize: 15
                    text: wavelengthCell.wavelengthText
                }
                color: "black"
            }
        }
        Text {
            objectName: "detailText"
            visible: wavelengthCell.showDetails
            text: wavelengthCell.detailText
            color: "#666666"
            font.pixelSize: Math.floor((wavelengthCell.locationInline ? 12 : 13) * wavelengthCell.scale)
        }
    }
}
