import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

AbstractUiItem {
    id: root
    property alias text: label.text
    property color color: style.colorBlueMedium
    property color textColor: style.colorWhite
    implicitWidth: label.implicitWidth + 8
    implicitHeight: label.implicitHeight + 4
    width: implicitWidth
    height: implicitHeight
    background: Rectangle { color: root.color; radius: 2 }
    Text {
        id: label
        anchors.centerIn: parent
        font.pixelSize: root.style.fontPixelSizeS
        font.bold: true
        color: root.textColor
    }
}
