import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

AbstractUiItem {
    id: root
    property real percentage: 50
    implicitWidth: 100
    implicitHeight: 6
    background: Rectangle { color: root.style.colorGreySuperLight }
    Rectangle {
        height: parent.height
        width: isFinite(root.percentage) ? parent.width * Math.max(0, Math.min(100, root.percentage)) / 100 : 0
        color: root.style.colorBlueMedium
    }
}
