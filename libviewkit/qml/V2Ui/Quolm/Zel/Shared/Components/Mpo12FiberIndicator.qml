import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// A 12-fiber MPO connector: one mark per fiber, coloured from the worst result of that fiber.
// `fibers` holds the fiber numbers shown from left to right; `worstLossModel` one entry per fiber
// number (index 0 is fiber 1): a fiber's result map (`loss` text, `isFail`, `isPass`), red when
// failed and green when passed, or a bare loss, green within `lossLimit` and red above it. A fiber
// without a verdict or a value is grey.
AbstractUiItem {
    id: root
    property var fibers: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]
    property var worstLossModel: []
    property real lossLimit: Infinity
    property string label: ""
    width: 12 * 18 + 8
    height: 40
    function entryOf(fiber) {
        return worstLossModel && fiber >= 1 && fiber <= worstLossModel.length ? worstLossModel[fiber - 1] : undefined
    }
    function lossOf(fiber) {
        var e = entryOf(fiber)
        var v = e !== null && typeof e === "object" ? parseFloat(e.loss) : e
        return typeof v === "number" && isFinite(v) ? v : undefined
    }
    function colourOf(fiber) {
        var e = entryOf(fiber)
        if (e !== null && typeof e === "object") {
            if (e.isFail)
                return root.style.colorRedMedium
            if (e.isPass)
                return root.style.colorGreenMedium
        }
        var loss = lossOf(fiber)
        return loss === undefined ? root.style.colorGreyLight
             : loss <= lossLimit ? root.style.colorGreenMedium : root.style.colorRedMedium
    }
    // the fiber number on its mark: white on red, dark on green and grey (4.5:1 and more)
    function numberColourOf(fiber) {
        return Qt.colorEqual(colourOf(fiber), root.style.colorRedMedium) ? root.style.colorWhite : root.style.colorGreySuperDark
    }
    background: Rectangle {
        radius: 3
        color: root.style.colorGreySuperLight
        border.width: 1
        border.color: root.style.colorGreyMedium
    }
    Text {
        objectName: "connectorKey"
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
                    objectName: "fiberNumber" + modelData
                    text: modelData
                    font.pixelSize: root.style.fontPixelSizeXS
                    color: root.numberColourOf(modelData)
                }
            }
        }
    }
}
