import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0
import Quolm.Zel.Framework.Components 1.0

// Per-fiber loss of an MPO link against a loss limit, with a warning text; `limitText`, when
// given, names the limit above the fibers. An entry of `lossModel` is a fiber's result map
// (`loss` text, `isFail`, `isPass`) or a bare loss; a loss that is no number ("HIGH", "LOW")
// is shown as it is, a failed fiber in red.
AbstractUiItem {
    id: root
    property var lossModel: []
    property real lossLimit: Infinity
    property string unit: "dB"
    property string limitText: ""
    property string warningText: ""
    width: 320
    height: 240
    Column {
        anchors.fill: parent
        anchors.margins: 6
        spacing: 4
        Text {
            objectName: "limitText"
            width: parent.width
            visible: root.limitText !== ""
            text: qsTr("Limit") + ": " + root.limitText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: root.style.fontPixelSizeS
            color: root.style.secondaryTextColor
        }
        Mpo12FiberIndicator {
            worstLossModel: root.lossModel
            lossLimit: root.lossLimit
        }
        Grid {
            columns: 4
            columnSpacing: 10
            Repeater {
                model: root.lossModel ? root.lossModel.length : 0
                Text {
                    objectName: "fiberLoss" + (index + 1)
                    readonly property var entry: root.lossModel[index]
                    readonly property bool isResult: entry !== null && typeof entry === "object"
                    readonly property var loss: isResult ? parseFloat(entry.loss) : entry
                    readonly property bool hasLoss: typeof loss === "number" && isFinite(loss)
                    readonly property string lossText: isResult && entry.loss !== undefined && String(entry.loss) !== ""
                                                       ? String(entry.loss) : "--"
                    readonly property bool failed: isResult ? entry.isFail === true : hasLoss && loss > root.lossLimit
                    text: (index + 1) + ": " + (hasLoss ? loss.toFixed(2) + " " + root.unit : lossText)
                    font.pixelSize: root.style.fontPixelSizeS
                    color: failed ? root.style.colorRedMedium : root.style.primaryTextColor
                }
            }
        }
        TextBanner {
            objectName: "warningBanner"
            width: parent.width
            visible: root.warningText !== ""
            text: root.warningText
        }
    }
}
