import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// A row of bars from a model and delegate; Left and Right move the current index.
AbstractUiItem {
    id: root
    property alias model: repeater.model
    property alias delegate: repeater.delegate
    property int barWidth: 8
    property int currentIndex: 0
    property color lineColor: style.colorGreyLight
    Keys.onLeftPressed: if (currentIndex > 0) currentIndex--
    Keys.onRightPressed: if (currentIndex < repeater.count - 1) currentIndex++
    Rectangle { width: parent.width; height: 1; color: root.lineColor }
    Rectangle { width: parent.width; height: 1; y: parent.height / 2; color: root.lineColor }
    Rectangle { width: parent.width; height: 1; y: parent.height - 1; color: root.lineColor }
    Row {
        anchors.fill: parent
        spacing: root.barWidth
        Repeater { id: repeater }
    }
}
