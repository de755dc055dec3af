import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// A horizontal bar with a tip at `value` between `minValue` and `maxValue`.
AbstractUiItem {
    id: root
    property real value: 0
    property real minValue: 0
    property real maxValue: 100
    property color color: style.colorBlueMedium
    readonly property real fraction: maxValue > minValue && isFinite(value)
                                     ? Math.max(0, Math.min(1, (value - minValue) / (maxValue - minValue))) : 0
    width: 200
    height: 12
    background: Rectangle { color: root.style.colorGreySuperLight }
    Rectangle { width: root.width * root.fraction; height: root.height; color: root.color }
    Rectangle { x: Math.max(0, root.width * root.fraction - 1); width: 2; height: root.height; color: root.style.colorBlack }
}
