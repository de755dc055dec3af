import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0
import "Texts.js" as Texts

// The length of the link for both fibers with its margin, and a bar from 0 to the length limit.
AbstractUiItem {
    id: root
    property string standard: ""
    property string lengthLimit: ""
    property string unit: ""
    property var result: ({})
    property bool remoteTest: true
    readonly property bool valid: result.isValid === true
    readonly property color resultColor: !valid ? style.colorGreyMedium
                                       : result.isPass === true ? style.colorGreenMedium : style.colorRedMedium

    Column {
        anchors { fill: parent; margins: 8 }
        spacing: 6
        Text {
            objectName: "lengthLimitText"
            width: parent.width
            elide: Text.ElideRight
            text: (root.standard ? root.standard + "  |  " : "") + qsTr("Limit") + " " + Texts.fixed(root.lengthLimit, 1) + " " + root.unit
            font.pixelSize: root.style.fontPixelSizeS
            color: root.style.secondaryTextColor
        }
        Image { source: "qrc:/Assets/pic_revo1-length_" + (root.remoteTest ? "lr" : "lb") + "_240x40.png" }
        Repeater {
            model: 2
            Item {
                width: parent.width
                height: 36
                Text {
                    id: fiberText
                    text: qsTr("Fiber %1").arg(index + 1)
                    font.pixelSize: root.style.fontPixelSizeS
                    color: root.style.secondaryTextColor
                }
                Text {
                    objectName: "lengthText" + (index + 1)
                    anchors { left: parent.left; leftMargin: 60 }
                    text: (root.result.length !== undefined ? root.result.length : "") + " " + root.unit
                    font.pixelSize: root.style.fontPixelSizeM
                    font.bold: true
                    color: root.valid ? root.style.primaryTextColor : root.style.colorGreyMedium
                }
                Text {
                    objectName: "marginText" + (index + 1)
                    anchors { right: parent.right }
                    text: qsTr("Margin") + " " + Texts.withUnit(root.result.margin, root.unit)
                    font.pixelSize: root.style.fontPixelSizeS
                    color: root.valid ? root.style.primaryTextColor : root.style.colorGreyMedium
                }
                Rectangle {
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                    height: 8
                    color: root.style.colorGreyLight
                    Rectangle {
                        readonly property real fraction: {
                            var length = Number(root.result.length), limit = Number(root.lengthLimit)
                            return isFinite(length) && isFinite(limit) && limit > 0 ? Math.min(1, Math.max(0, length / limit)) : 0
                        }
                        width: parent.width * fraction
                        height: parent.height
                        color: root.valid ? root.resultColor : root.style.colorBlueMedium
                    }
                }
            }
        }
    }
}
