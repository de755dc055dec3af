import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// One key of a dialog's on-screen key grid.
Rectangle {
    id: key
    property string text: ""
    property bool highlighted: false
    property real mag: setupcontainer.mag
    signal clicked(string text)

    width: 40 * mag
    height: 40 * mag
    radius: setupcontainer.guiVersion === 2 ? 3 : 0
    color: highlighted || mouse.pressed ? StyleDefines.keyHighlight : StyleDefines.keyBackground

    Text {
        anchors.centerIn: parent
        text: key.text
        color: key.highlighted || mouse.pressed ? StyleDefines.keyTextHighlighted : StyleDefines.keyText
        // A key made lower to fit its dialog keeps its text inside it.
        font.pixelSize: Math.min(StyleDefines.fontSizeLarge * key.mag, Math.floor(key.height * 0.8))
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        onClicked: key.clicked(key.text)
    }
}
