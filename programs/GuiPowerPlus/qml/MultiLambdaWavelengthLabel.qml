import QtQuick 2.12

// The wavelength of one row: the wavelength, the limit above it in pass/fail mode, and below it
// the reference while relative or the absolute power while pass/fail. The row of the wavelength
// that the serial multi-wavelength mode lights is marked orange.
Rectangle {
    id: wavelengthBox
    property real sizeFactor: 1
    property string wavelength: "--"
    property string reference: ""
    property string power: ""
    property string limitText: ""
    property bool relative: false
    property bool passFail: false
    property int serialWavelength: 0
    readonly property bool serialActive: wavelength === serialWavelength + " nm"
    property alias detailText: detail.text
    signal clicked()

    border.color: "grey"
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#E1E2E2" }
        GradientStop { position: 0.5; color: wavelengthBox.serialActive ? "orange" : "#F4F5F5" }
        GradientStop { position: 1.0; color: "#E1E2E2" }
    }

    function referenceLine() { return qsTr("Ref:") + " " + reference + " " + qsTr("dBm") }
    function powerLine() { return qsTr("Pow:") + " " + power + " " + qsTr("dBm") }

    onReferenceChanged: if (relative) detail.text = referenceLine()
    onPowerChanged: if (passFail) detail.text = powerLine()
    onRelativeChanged: {
        if (relative)
            detail.text = referenceLine()
        else if (!passFail)
            detail.text = ""
    }
    onPassFailChanged: {
        if (passFail)
            detail.text = powerLine()
        else if (!relative)
            detail.text = ""
    }
    Component.onCompleted: {
        if (relative)
            detail.text = referenceLine()
        else if (passFail)
            detail.text = powerLine()
    }

    // The limit above the wavelength and the detail below it share the row's height: in a low
    // row the three lines are drawn smaller rather than over each other.
    readonly property real lineSum: 18 + (passFail ? 13 : 0) + (detail.text.length > 0 ? 13 : 0)
    readonly property real room: width - 12 * sizeFactor
    readonly property real fit: Math.min(1, (height - 4) / (1.25 * lineSum * sizeFactor),
                                         room / Math.max(1, widest.advanceWidth))
    // The widest of the small lines at their full size.
    TextMetrics {
        id: widest
        font.pixelSize: 13 * wavelengthBox.sizeFactor
        text: (wavelengthBox.passFail && wavelengthBox.limitText.length > detail.text.length) ? wavelengthBox.limitText
                                                                                            : detail.text
    }
    Column {
        anchors.left: parent.left
        anchors.leftMargin: 10 * wavelengthBox.sizeFactor
        anchors.verticalCenter: parent.verticalCenter
        Text {
            objectName: "limitText"
            visible: wavelengthBox.passFail
            text: wavelengthBox.limitText
            textFormat: Text.PlainText
            color: "#666666"
            font.pixelSize: 13 * wavelengthBox.sizeFactor * wavelengthBox.fit
        }
        Text {
            id: wavelengthText
            objectName: "wavelengthText"
            text: wavelengthBox.wavelength
            textFormat: Text.PlainText
            color: "black"
            font.bold: true
            font.pixelSize: 18 * wavelengthBox.sizeFactor * wavelengthBox.fit
        }
        Text {
            id: detail
            objectName: "wavelengthDetail"
            visible: text.length > 0
            textFormat: Text.PlainText
            color: "#666666"
            font.pixelSize: 13 * wavelengthBox.sizeFactor * wavelengthBox.fit
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: wavelengthBox.clicked()
    }
}
