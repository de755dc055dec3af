import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

AbstractButton {
    id: root
    width: 80
    height: 40
    activeFocusOnClick: false
    contentItem: Image {
        parent: root
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        source: root.style.iconPathGreyMedium + "pic_menu-drawer_80x14.png"
    }
}
