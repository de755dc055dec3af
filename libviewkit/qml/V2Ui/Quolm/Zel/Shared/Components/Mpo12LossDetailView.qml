import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0
import Quolm.Zel.Framework.Components 1.0

// Per-fiber loss of an MPO link against a loss limit, with a warning text; `limitText`, when
// given, names the limit above the fibers.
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
                    readonly property var loss: root.lossModel[index]
                    text: (index + 1) + ": " + (typeof loss === "number" && isFinite(loss) ? loss.toFixed(2) + " " + root.unit : "--")
                    font.pixelSize: root.style.fontPixelSizeS
                    color: typeof loss === "number" && loss > root.lossLimit ? root.style.colorRedMedium : root.style.primaryTextColor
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
