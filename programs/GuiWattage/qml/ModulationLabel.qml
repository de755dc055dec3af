import QtQuick 2.12

// The tone box: the modulation of the received light, or "Auto λ" while an automatic-wavelength
// signal is detected.
Rectangle {
    id: toneBox
    property real sizeFactor: 1
    property string tone: "--"
    property bool autoLambdaDetected: false
    readonly property string shownText: autoLambdaDetected ? "Auto \u03bb" : tone

    border.color: "grey"
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#E1E2E2" }
        GradientStop { position: 0.5; color: "#F4F5F5" }
        GradientStop { position: 1.0; color: "#E1E2E2" }
    }
    Text {
        objectName: "toneText"
        anchors.centerIn: parent
        text: toneBox.shownText
        textFormat: Text.PlainText
        color: "black"
        font.bold: true
        font.pixelSize: 18 * toneBox.sizeFactor
    }
}
