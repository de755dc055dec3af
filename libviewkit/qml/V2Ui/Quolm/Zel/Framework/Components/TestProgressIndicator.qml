import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// The test-state badge: "TESTING" (or "REFERENCING") pulsing, then "PASS" or "FAIL".
AbstractUiItem {
    id: root
    property string testState: "TESTING"
    width: 80
    height: 22
    background: Rectangle {
        radius: 3
        // white reads on the dark green (5:1), not on the medium one
        color: root.testState === "PASS" ? root.style.colorGreenDark
             : root.testState === "FAIL" ? root.style.colorRedMedium : root.style.colorBlueMedium
    }
    Text {
        id: label
        anchors.centerIn: parent
        objectName: "progressText"
        text: root.testState === "PASS" ? "PASS" : root.testState === "FAIL" ? "FAIL"
            : root.testState === "REFERENCING" ? "REFERENCING" : "TESTING"
        font.bold: true
        font.pixelSize: root.style.fontPixelSizeM
        color: root.style.colorWhite
        SequentialAnimation on opacity {
            running: root.testState !== "PASS" && root.testState !== "FAIL" && root.visible
            // a verdict is shown whole, not at the pulse's last opacity
            onRunningChanged: if (!running) label.opacity = 1
            loops: Animation.Infinite
            NumberAnimation { to: 0.3; duration: 500 }
            NumberAnimation { to: 1; duration: 500 }
        }
    }
}
