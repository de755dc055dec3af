import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

AbstractButton {
    id: root
    property bool hidePressedOverlay: false
    property bool bold: false
    activeFocusOnClick: false
    background: Rectangle {
        radius: 2
        color: root.activeFocus ? root.style.buttonBackgroundFocused
             : root.pressed ? root.style.buttonBackgroundPressed : root.style.buttonBackgroundNormal
    }
    Text {
        objectName: "keyText"
        anchors.centerIn: parent
        visible: root.iconFile === ""
        text: root.text
        font.bold: root.bold
        font.pixelSize: root.style.fontPixelSizeL
        color: root.activeFocus ? root.style.buttonForegroundFocused : root.style.colorWhite
    }
    Image {
        anchors.centerIn: parent
        visible: root.iconFile !== ""
        source: root.iconFile === "" ? "" : root.style.iconPathInverted + root.iconFile
    }
    Rectangle {
        visible: root.pressed && !root.hidePressedOverlay && root.text !== ""
        width: Math.max(root.width, 30)
        height: 30
        anchors.bottom: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        color: root.style.buttonBackgroundPressed
        Text {
            anchors.centerIn: parent
            text: root.text
            font.pixelSize: root.style.fontPixelSizeXXL
            color: root.style.buttonForegroundPressed
        }
    }
}
