import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

AbstractButton {
    id: root
    property bool engaged: false
    property bool flat: false
    property bool circular: false
    property bool blinking: false
    property bool blinkOn: true
    implicitWidth: Math.max(64, label.implicitWidth + 16)
    implicitHeight: 44
    width: Math.max(64, implicitWidth)

    state: isDisabled ? "DISABLED"
         : (activeFocus && pressed) ? "PRESSED"
         : (engaged && !pressed) ? "ENGAGED"
         : (activeFocus && !pressed && !engaged) ? "FOCUSED" : ""

    Timer {
        running: root.engaged && root.blinking && root.visible
        interval: 1000
        repeat: true
        onTriggered: root.blinkOn = !root.blinkOn
    }

    background: Rectangle {
        radius: root.circular ? Math.min(root.width, root.height) / 2 : 2
        color: root.state === "DISABLED" ? root.style.buttonBackgroundDisabled
             : root.state === "PRESSED" ? root.style.buttonBackgroundPressed
             : root.state === "ENGAGED" ? (root.blinkOn ? root.style.buttonBackgroundEngaged : root.style.buttonBackgroundNormal)
             : root.state === "FOCUSED" ? root.style.buttonBackgroundFocused
             : (root.flat ? "transparent" : root.style.buttonBackgroundNormal)
    }

    Column {
        anchors.centerIn: parent
        spacing: 2
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.iconFile !== ""
            source: root.iconFile === "" ? ""
                  : (root.state === "DISABLED" ? root.style.iconPathDisabled
                     : root.state === "PRESSED" ? root.style.iconPathPressed
                     : root.state === "ENGAGED" ? root.style.iconPathEngaged
                     : root.state === "FOCUSED" || !root.flat ? root.style.iconPathInverted
                     : root.style.iconPathNormal) + root.iconFile
        }
        Text {
            id: label
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.text
            font.pixelSize: root.style.fontPixelSizeM
            color: root.state === "DISABLED" ? root.style.buttonForegroundDisabled
                 : root.state === "PRESSED" ? root.style.buttonForegroundPressed
                 : root.state === "ENGAGED" ? root.style.buttonForegroundEngaged
                 : root.state === "FOCUSED" ? root.style.buttonForegroundFocused
                 // on the filled button the label is inverted, as its icon is
                 : root.flat ? root.style.buttonForegroundNormal : root.style.primaryTextColorInverted
        }
    }
}
