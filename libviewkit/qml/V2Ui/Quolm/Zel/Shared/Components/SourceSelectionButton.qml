import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// A light source: its wavelength and level, marked while selected (checked) and yellow while its
// laser is lit (engaged).
AbstractButton {
    id: root
    property string wavelength: ""
    property string level: ""
    property bool engaged: false
    width: 159
    height: 51
    text: wavelength + " nm"
    // dark on yellow and on the plain background, white on blue: readable in every state
    readonly property color textColour: root.engaged ? root.style.colorGreySuperDark
                                      : root.checked ? root.style.primaryTextColorInverted : root.style.secondaryTextColor

    Rectangle {
        anchors.fill: parent
        color: root.engaged ? root.style.colorYellowMedium
             : root.checked ? root.style.colorBlueMedium : root.style.backgroundColor
        border.width: root.activeFocus ? 2 : 0
        border.color: root.style.buttonBackgroundFocused
    }
    Column {
        anchors.centerIn: parent
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.wavelength + " nm"
            textFormat: Text.PlainText
            font.pixelSize: root.style.fontPixelSizeL
            font.bold: true
            color: root.textColour
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.level !== "" ? root.level + " dBm" : ""
            textFormat: Text.PlainText
            font.pixelSize: root.style.fontPixelSizeS
            color: root.textColour
        }
    }
}
