import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// The dashboard's start button: play icon, the text in capitals and the next label below it.
AbstractButton {
    id: root
    property string nextLabelText: ""
    state: isDisabled ? "DISABLED" : pressed ? "PRESSED" : activeFocus ? "FOCUSED" : ""

    property color backgroundColor: style.colorBlueLight
    property color foregroundColor: style.buttonForegroundNormal
    property url iconPath: style.iconPathNormal

    background: Rectangle { radius: 3; color: root.backgroundColor }
    Image {
        id: icon
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        source: root.iconPath + "icon_play_24x24.png"
    }
    Text {
        id: title
        anchors.left: icon.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        y: 4
        text: root.text.toUpperCase()
        textFormat: Text.PlainText
        font.pixelSize: root.style.fontPixelSizeXL
        font.bold: true
        color: root.foregroundColor
        elide: Text.ElideRight
    }
    Text {
        anchors.left: title.left
        anchors.right: parent.right
        anchors.top: title.bottom
        anchors.topMargin: -2
        text: root.nextLabelText
        textFormat: Text.PlainText
        font.pixelSize: root.style.fontPixelSizeM
        color: root.foregroundColor
        elide: Text.ElideRight
    }
    states: [
        State {
            name: "DISABLED"
            PropertyChanges { target: root; backgroundColor: root.style.buttonBackgroundDisabled
                              foregroundColor: root.style.buttonForegroundDisabled; iconPath: root.style.iconPathDisabled }
        },
        State {
            name: "FOCUSED"
            PropertyChanges { target: root; backgroundColor: root.style.buttonBackgroundFocused
                              foregroundColor: root.style.buttonForegroundFocused; iconPath: root.style.iconPathInverted }
        },
        State {
            name: "PRESSED"
            PropertyChanges { target: root; backgroundColor: root.style.buttonBackgroundPressed
                              foregroundColor: root.style.buttonForegroundPressed; iconPath: root.style.iconPathInverted }
        }
    ]
}
