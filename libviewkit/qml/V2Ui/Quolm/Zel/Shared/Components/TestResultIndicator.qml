import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Framework.Components.Base 1.0

// The badge of the last test: the result alternates with "NOT SAVED" while it is unsaved (in a
// window on the display; one behind the home screen or another application draws nothing).
AbstractUiItem {
    id: root
    property string result: "TESTING"
    property bool saved: true
    property bool alternate: false
    readonly property bool onDisplay: !ApplicationWindow.window || ApplicationWindow.window.isVisibleApp
    width: 100
    height: 22
    Timer {
        running: root.visible && root.onDisplay && (root.result === "TESTING" || !root.saved)
        interval: root.alternate ? 500 : 1500
        repeat: true
        onTriggered: root.alternate = !root.alternate
        onRunningChanged: if (!running) root.alternate = false
    }
    background: Rectangle {
        radius: 3
        // white reads on the dark green (5:1), not on the medium one
        color: root.result === "PASS" ? root.style.colorGreenDark
             : root.result === "FAIL" ? root.style.colorRedMedium : root.style.colorBlueMedium
    }
    Text {
        anchors.centerIn: parent
        font.bold: true
        font.pixelSize: root.style.fontPixelSizeM
        color: root.style.colorWhite
        text: root.result === "TESTING" ? (root.alternate ? "TESTING..." : "TESTING")
            : root.alternate && !root.saved ? "NOT SAVED"
            : root.result === "PASS" ? "PASSED" : "FAILED"
    }
}
