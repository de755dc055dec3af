import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0
import Quolm.Zel.Framework.Components 1.0

AbstractUiItem {
    id: root
    property real minValue: 0.0
    property real maxValue: 1.0
    property real value: 0.5
    property real stepSize: 1.0
    property int strokeWidth: 4
    property color color: style.colorBlueMedium
    implicitWidth: 52
    implicitHeight: 52

    function increase() { value = Math.min(maxValue, value + stepSize) }
    function decrease() { value = Math.max(minValue, value - stepSize) }

    DialIndicator {
        anchors.fill: parent
        minValue: root.minValue
        maxValue: root.maxValue
        value: root.value
        strokeWidth: root.strokeWidth
        color: root.color
    }
}
