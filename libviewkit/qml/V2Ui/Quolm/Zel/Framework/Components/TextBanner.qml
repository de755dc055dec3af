import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

AbstractUiItem {
    id: root
    property alias text: label.text
    property color color: style.colorYellowMedium
    property color textColor: style.colorBlack
    width: parent ? parent.width : 320
    height: label.implicitHeight + 10
    background: Rectangle { color: root.color }
    Text {
        id: label
        anchors.fill: parent
        anchors.margins: 5
        wrapMode: Text.WordWrap
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: root.style.fontPixelSizeM
        color: root.textColor
    }
}
