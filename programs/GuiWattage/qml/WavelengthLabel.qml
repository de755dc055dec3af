import QtQuick 2.12

// The wavelength box: the wavelength and, below it, the reference while relative or the
// absolute power while pass/fail. Touching it asks for the next wavelength (clicked).
Rectangle {
    id: wavelengthBox
    property real sizeFactor: 1
    property string wavelength: "--"
    property string reference: ""
    property string power: ""
    property bool relative: false
    property bool passFail: false
    property alias detailText: detail.text
    signal clicked()

    border.color: "grey"
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#E1E2E2" }
        GradientStop { position: 0.5; color: "#F4F5F5" }
        GradientStop { position: 1.0; color: "#E1E2E2" }
    }

    function referenceLine() { return qsTr("Ref:") + " " + reference + " " + qsTr("dBm") }
    function powerLine() { return qsTr("Pow:") + " " + power + " " + qsTr("dBm") }

    onReferenceChanged: if (relative) detail.text = referenceLine()
    onPowerChanged: if (passFail) detail.text = powerLine()
    // Leaving the relative mode for pass/fail shows the power at once, not at its next change.
    onRelativeChanged: detail.text = relative ? referenceLine() : passFail ? powerLine() : ""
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

    Text {
        id: wavelengthText
        objectName: "wavelengthText"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: detail.text.length > 0 ? -detail.height / 2 : 0
        text: wavelengthBox.wavelength
        textFormat: Text.PlainText
        color: "black"
        font.bold: true
        font.pixelSize: 18 * wavelengthBox.sizeFactor
    }
    Text {
        id: detail
        objectName: "wavelengthDetail"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: wavelengthText.bottom
        anchors.topMargin: -2 * wavelengthBox.sizeFactor
        textFormat: Text.PlainText
        color: "#666666"
        font.pixelSize: 13 * wavelengthBox.sizeFactor
    }
    MouseArea {
        anchors.fill: parent
        onClicked: wavelengthBox.clicked()
    }
}
