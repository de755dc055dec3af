import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

AbstractUiItem {
    id: root
    property alias text: label.text
    property color color: style.colorWhite
    property color borderColor: style.colorBlueMedium
    property color textColor: style.colorBlueMedium
    width: 26
    height: 26
    background: Rectangle { radius: width / 2; color: root.color; border.width: 2; border.color: root.borderColor }
    Text {
        id: label
        anchors.centerIn: parent
        font.pixelSize: root.style.fontPixelSizeXS
        font.bold: true
        color: root.textColor
    }
}
