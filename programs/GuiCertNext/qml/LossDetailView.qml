import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0
import "Texts.js" as Texts

// The losses of one wavelength per fiber and direction with their margins, on the picture of the
// duplex link; a unidirectional test shows fiber 1 left to right and fiber 2 right to left only.
AbstractUiItem {
    id: root
    property string standard: ""
    property string lossLimit: ""
    property string wavelength: ""
    property var results: ({})
    property bool bidirectional: true
    property bool remoteTest: true

    // [key prefix, caption, column, row]
    readonly property var pairs: [
        ["lrFib1", "F1 \u2192", 0, 0], ["rlFib1", "F1 \u2190", 1, 0],
        ["lrFib2", "F2 \u2192", 0, 1], ["rlFib2", "F2 \u2190", 1, 1]
    ]
    function shown(prefix) {
        return bidirectional || prefix === "lrFib1" || prefix === "rlFib2"
    }

    Text {
        id: header
        x: 8; y: 4
        width: parent.width - 16
        elide: Text.ElideRight
        text: (root.standard ? root.standard + "  |  " : "") + qsTr("Limit") + " " + Texts.fixed(root.lossLimit, 2) + " dB @ " + root.wavelength + " nm"
        font.pixelSize: root.style.fontPixelSizeS
        color: root.style.secondaryTextColor
    }
    Image {
        id: link
        anchors { horizontalCenter: parent.horizontalCenter; top: header.bottom; topMargin: 2 }
        source: "qrc:/Assets/pic_revo1-duplex-link_" + (root.remoteTest ? "lr" : "lb") + "_240x60.png"
    }
    Grid {
        anchors { left: parent.left; right: parent.right; top: link.bottom; topMargin: 2; leftMargin: 8; rightMargin: 8 }
        columns: 2
        columnSpacing: 8
        rowSpacing: 2
        Repeater {
            model: root.pairs
            Item {
                readonly property string prefix: modelData[0]
                readonly property bool valid: root.results[prefix + "IsValid"] === true
                readonly property bool pass: root.results[prefix + "IsPass"] === true
                objectName: "loss_" + prefix
                width: (root.width - 24) / 2
                height: 34
                opacity: root.shown(prefix) ? 1 : 0
                Rectangle {
                    anchors.fill: parent
                    radius: 2
                    color: !parent.valid ? root.style.colorGreyLight : parent.pass ? root.style.colorGreenMedium : root.style.colorRedMedium
                    opacity: 0.2
                }
                Text {
                    x: 4; y: 2
                    text: modelData[1]
                    font.pixelSize: root.style.fontPixelSizeS
                    color: root.style.secondaryTextColor
                }
                Text {
                    objectName: "lossText"
                    anchors { right: parent.right; rightMargin: 4; top: parent.top; topMargin: 1 }
                    text: (root.results[parent.prefix + "Loss"] !== undefined ? root.results[parent.prefix + "Loss"] : "") + " dB"
                    font.pixelSize: root.style.fontPixelSizeM
                    font.bold: true
                    color: parent.valid ? root.style.primaryTextColor : root.style.colorGreyMedium
                }
                Text {
                    objectName: "marginText"
                    anchors { right: parent.right; rightMargin: 4; bottom: parent.bottom; bottomMargin: 1 }
                    text: qsTr("Margin") + " " + Texts.withUnit(root.results[parent.prefix + "Margin"], "dB")
                    font.pixelSize: root.style.fontPixelSizeS
                    color: parent.valid ? root.style.primaryTextColor : root.style.colorGreyMedium
                }
            }
        }
    }
}
