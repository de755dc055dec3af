import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

AbstractUiItem {
    id: root
    property color color: style.colorBlueMedium
    property string label: ""
    property string unit: ""
    width: 60
    height: 34
    Rectangle { id: marker; width: 10; height: 10; color: root.color }
    Text {
        anchors.left: marker.right
        anchors.leftMargin: 4
        anchors.verticalCenter: marker.verticalCenter
        text: root.label
        font.pixelSize: root.style.fontPixelSizeS
        color: root.style.primaryTextColor
    }
    Text {
        anchors.top: marker.bottom
        anchors.topMargin: 2
        text: root.unit
        font.pixelSize: root.style.fontPixelSizeXS
        color: root.style.secondaryTextColor
    }
}
