import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// A 12-fiber MPO connector: one mark per fiber, coloured from the worst loss of that fiber
// (green within `lossLimit`, red above it, grey without a value). `fibers` holds the fiber numbers
// shown from left to right; `worstLossModel` the worst loss per fiber number (index 0 is fiber 1).
AbstractUiItem {
    id: root
    property var fibers: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]
    property var worstLossModel: []
    property real lossLimit: Infinity
    property string label: ""
    width: 12 * 18 + 8
    height: 40
    function lossOf(fiber) {
        var v = worstLossModel && fiber >= 1 && fiber <= worstLossModel.length ? worstLossModel[fiber - 1] : undefined
        return typeof v === "number" && isFinite(v) ? v : undefined
    }
    function colourOf(fiber) {
        var loss = lossOf(fiber)
        return loss === undefined ? root.style.colorGreyLight
             : loss <= lossLimit ? root.style.colorGreenMedium : root.style.colorRedMedium
    }
    background: Rectangle {
        radius: 3
        color: root.style.colorGreySuperLight
        border.width: 1
        border.color: root.style.colorGreyMedium
    }
    Text {
        x: 4
        text: root.label
        font.pixelSize: root.style.fontPixelSizeXS
        font.bold: true
        color: root.style.captionTextColor
    }
    Row {
        x: 4
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4
        spacing: 2
        Repeater {
            model: root.fibers
            Rectangle {
                width: 16; height: 16; radius: 8
                color: root.colourOf(modelData)
                Text {
                    anchors.centerIn: parent
                    text: modelData
                    font.pixelSize: root.style.fontPixelSizeXS
                    color: root.style.colorWhite
                }
            }
        }
    }
}
