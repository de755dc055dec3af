import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// The root of every page.
AbstractPage {
    id: root
    focus: true
    background: Rectangle { color: root.style.pageBackgroundColor }
    menuDrawer: MenuDrawer {
        anchors.bottom: parent ? parent.bottom : undefined
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    }
}
