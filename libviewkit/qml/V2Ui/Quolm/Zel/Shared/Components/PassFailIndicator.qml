import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// A 50 x 36 badge: "N/A", "PASS" or "FAIL" (OVER shows as fail).
AbstractUiItem {
    id: root
    property string result: ""
    readonly property bool pass: result === "PASS"
    readonly property bool fail: result === "FAIL" || result === "OVER"
    width: 50
    height: 36
    background: Rectangle {
        radius: 3
        color: root.pass ? root.style.colorGreenMedium : root.fail ? root.style.colorRedMedium : root.style.colorGreyLight
    }
    Image {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 2
        visible: root.pass || root.fail
        source: root.pass ? root.style.iconPathWhite + "icon_pass_16x16.png"
              : root.fail ? root.style.iconPathWhite + "icon_fail_16x16.png" : ""
    }
    Text {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 2
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.pass ? "PASS" : root.fail ? "FAIL" : "N/A"
        font.bold: true
        font.pixelSize: root.style.fontPixelSizeS
        color: root.style.colorWhite
    }
}
