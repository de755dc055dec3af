import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

Row {
    property alias value: valueText.text
    property alias unit: unitText.text
    property alias valueFont: valueText.font
    property alias unitFont: unitText.font
    property alias color: valueText.color
    spacing: 2
    Text { id: valueText }
    Text { id: unitText; anchors.baseline: valueText.baseline; color: valueText.color }
}
