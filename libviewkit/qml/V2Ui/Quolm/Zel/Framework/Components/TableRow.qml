import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

AbstractUiItem {
    id: root
    property string text: ""
    property string value2: ""
    property string unit2: ""
    property string value3: ""
    property string unit3: ""
    width: parent ? parent.width : 320
    height: 24
    Row {
        anchors.fill: parent
        anchors.leftMargin: 10
        Text {
            width: (root.width - 10) / 3
            text: root.text
            font.pixelSize: root.style.fontPixelSizeM
            color: root.style.primaryTextColor
        }
        MeasurementValue { width: (root.width - 10) / 3; value: root.value2; unit: root.unit2; color: root.style.primaryTextColor }
        MeasurementValue { width: (root.width - 10) / 3; value: root.value3; unit: root.unit3; color: root.style.primaryTextColor }
    }
}
