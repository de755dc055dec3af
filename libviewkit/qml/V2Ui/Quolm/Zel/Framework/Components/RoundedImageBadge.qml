import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

AbstractUiItem {
    id: root
    property alias source: image.source
    property color color: style.colorWhite
    property color borderColor: style.colorGreyLight
    width: 40
    height: 40
    background: Rectangle { radius: width / 2; color: root.color; border.width: 1; border.color: root.borderColor }
    Image {
        id: image
        anchors.centerIn: parent
    }
}
