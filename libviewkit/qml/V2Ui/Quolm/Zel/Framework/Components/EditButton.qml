import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

AbstractButton {
    id: root
    property string value: ""
    property string caption: ""
    width: 52
    height: 52 + 16
    Rectangle {
        id: square
        width: 52
        height: 52
        color: root.isDisabled ? root.style.buttonBackgroundDisabled
             : root.pressed ? root.style.buttonBackgroundPressed
             : root.activeFocus ? root.style.buttonBackgroundFocused : root.style.colorBlueMedium
        Text {
            anchors.centerIn: parent
            text: root.value
            font.pixelSize: root.style.fontPixelSizeXXL
            color: root.style.colorWhite
        }
    }
    Text {
        anchors.top: square.bottom
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: root.caption
        font.pixelSize: root.style.fontPixelSizeS
        color: root.style.captionTextColor
        elide: Text.ElideRight
    }
}
