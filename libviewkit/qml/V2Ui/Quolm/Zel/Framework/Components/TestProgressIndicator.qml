import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// The test-state badge: "TESTING" pulsing, then "PASS" or "FAIL".
AbstractUiItem {
    id: root
    property string testState: "TESTING"
    width: 80
    height: 22
    background: Rectangle {
        radius: 3
        color: root.testState === "PASS" ? root.style.colorGreenMedium
             : root.testState === "FAIL" ? root.style.colorRedMedium : root.style.colorBlueMedium
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: root.testState === "PASS" ? "PASS" : root.testState === "FAIL" ? "FAIL" : "TESTING"
        font.bold: true
        font.pixelSize: root.style.fontPixelSizeM
        color: root.style.colorWhite
        SequentialAnimation on opacity {
            running: root.testState === "TESTING" && root.visible
            loops: Animation.Infinite
            NumberAnimation { to: 0.3; duration: 500 }
            NumberAnimation { to: 1; duration: 500 }
        }
    }
}
