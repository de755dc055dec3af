import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Framework.Components.Base 1.0
import Quolm.Zel.Shared.Components 1.0

// What a stored test was: its verdict, label, time stamp and the two instruments with their
// serial numbers and software versions.
AbstractUiItem {
    id: root
    property var item: ({})
    function text(key) {
        return item && item[key] !== undefined ? String(item[key]) : ""
    }

    TestResultIndicator {
        objectName: "storedResultIndicator"
        anchors.right: parent.right
        anchors.rightMargin: 6
        y: 6
        saved: true
        result: root.item && root.item.testResult !== undefined ? root.item.testResult : "FAIL"
    }
    Text {
        objectName: "storedLabelName"
        x: 6; y: 8
        width: parent.width - 120
        text: root.text("labelName")
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        font.bold: true
        font.pixelSize: root.style.fontPixelSizeM
        color: root.style.primaryTextColor
    }
    Column {
        x: 6; y: 34
        width: parent.width - 12
        spacing: 2
        Rectangle { width: parent.width; height: 1; color: root.style.colorGreyMedium }
        Repeater {
            model: [
                [qsTr("Timestamp"), root.text("dateTime"), false],
                [root.text("localIdnInstrumentName"), root.text("localIdnSerialNumber"), true],
                [qsTr("SW Version"), root.text("localIdnSoftwareVersion"), false],
                [root.text("remoteIdnInstrumentName"), root.text("remoteIdnSerialNumber"), true],
                [qsTr("SW Version"), root.text("remoteIdnSoftwareVersion"), false]
            ]
            Column {
                width: parent.width
                Rectangle { width: parent.width; height: 1; visible: modelData[2]; color: root.style.colorGreyLight }
                Row {
                    Text {
                        width: 80
                        text: modelData[0]
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: root.style.fontPixelSizeS
                        color: root.style.secondaryTextColor
                    }
                    Text {
                        width: root.width - 92
                        text: modelData[1]
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: root.style.fontPixelSizeS
                        color: root.style.primaryTextColor
                    }
                }
            }
        }
    }
}
