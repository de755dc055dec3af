import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// A 50 x 36 badge: "N/A", "PASS", "WARN" or "FAIL" (OVER shows as fail).
AbstractUiItem {
    id: root
    property string result: ""
    readonly property bool pass: result === "PASS"
    readonly property bool warn: result === "WARN"
    readonly property bool fail: result === "FAIL" || result === "OVER"
    width: 50
    height: 36
    background: Rectangle {
        radius: 3
        // white reads on the dark green (5:1), not on the medium one
        color: root.pass ? root.style.colorGreenDark : root.fail ? root.style.colorRedMedium
             : root.warn ? root.style.colorYellowMedium : root.style.colorGreyLight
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
        text: root.pass ? "PASS" : root.fail ? "FAIL" : root.warn ? "WARN" : "N/A"
        font.bold: true
        font.pixelSize: root.style.fontPixelSizeS
        // dark on the yellow and the grey badge, which white would leave unreadable
        color: root.pass || root.fail ? root.style.colorWhite : root.style.colorBlack
    }
}
