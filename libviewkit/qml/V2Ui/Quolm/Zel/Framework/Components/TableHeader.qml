import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

AbstractUiItem {
    id: root
    property string column1: ""
    property string column2: ""
    property string column3: ""
    width: parent ? parent.width : 320
    height: 20
    Row {
        anchors.fill: parent
        anchors.leftMargin: 10
        Repeater {
            model: [root.column1, root.column2, root.column3]
            Text {
                objectName: "tableHeaderText"
                width: (root.width - 10) / 3
                text: modelData
                font.pixelSize: root.style.fontPixelSizeS
                font.bold: true
                color: root.style.captionTextColor
            }
        }
    }
    HorizontalSeparator { anchors.bottom: parent.bottom; color: root.style.colorGreyLight }
}
