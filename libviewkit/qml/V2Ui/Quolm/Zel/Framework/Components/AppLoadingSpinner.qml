import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

AbstractUiItem {
    id: root
    property int activeDot: 0
    width: 20
    height: 20
    Timer {
        running: root.visible
        interval: 500
        repeat: true
        onTriggered: root.activeDot = (root.activeDot + 1) % 4
    }
    Repeater {
        model: 4
        Rectangle {
            width: 6; height: 6; radius: 3
            x: index % 2 === 0 ? 2 : 12
            y: index < 2 ? 2 : 12
            color: index === root.activeDot ? root.style.colorPurpleMedium : root.style.colorGreyLight
        }
    }
}
