import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// The loss of every fiber at both wavelengths (lists of maps with "loss" and "isFail"), fibers 1
// to 6 on the left, 7 to 12 on the right; a failed fiber in red.
AbstractUiItem {
    id: table
    property var loss1: []
    property var loss2: []
    width: 320
    height: 6 * 22
    Grid {
        x: 0; y: 0
        columns: 2
        columnSpacing: 8
        rowSpacing: 6
        flow: Grid.TopToBottom
        rows: 6
        Repeater {
            model: Math.max(table.loss1.length, table.loss2.length)
            Row {
                objectName: "fiberRow" + (index + 1)
                readonly property var r1: index < table.loss1.length ? table.loss1[index] : ({})
                readonly property var r2: index < table.loss2.length ? table.loss2[index] : ({})
                spacing: 4
                Text {
                    width: 20
                    horizontalAlignment: Text.AlignRight
                    text: String(index + 1)
                    font.bold: true
                    font.pixelSize: table.style.fontPixelSizeS
                    color: table.style.primaryTextColor
                }
                Text {
                    objectName: "loss1"
                    width: 60
                    horizontalAlignment: Text.AlignRight
                    text: parent.r1.loss !== undefined ? parent.r1.loss : ""
                    textFormat: Text.PlainText
                    font.pixelSize: table.style.fontPixelSizeS
                    color: parent.r1.isFail ? table.style.colorRedMedium : table.style.primaryTextColor
                }
                Text {
                    objectName: "loss2"
                    width: 60
                    horizontalAlignment: Text.AlignRight
                    text: parent.r2.loss !== undefined ? parent.r2.loss : ""
                    textFormat: Text.PlainText
                    font.pixelSize: table.style.fontPixelSizeS
                    color: parent.r2.isFail ? table.style.colorRedMedium : table.style.primaryTextColor
                }
            }
        }
    }
}
