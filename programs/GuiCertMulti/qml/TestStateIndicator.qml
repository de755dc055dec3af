import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Framework.Components.Base 1.0

// The picture of the test state; states with two pictures alternate them every second while
// shown, the first one first. Any other state shows no picture. A window that is not the one on
// the display (behind the home screen or another application) draws nothing: nothing blinks.
AbstractUiItem {
    id: root
    property string testState: ""
    property bool secondFrame: false
    signal clicked()
    width: 92
    height: 48

    readonly property var pictures: ({
        "CONNECTED": ["connected"], "FAIL": ["connected"], "PASS": ["connected"],
        "DISCONNECTED": ["connect", "disconnected"],
        "PAIRING_ERROR": ["setup-error"], "SETUP_ERROR": ["setup-error"],
        "START": ["start", "connected"],
        "TESTING": ["testing", "connected"]
    })
    readonly property var frames: pictures[testState] !== undefined ? pictures[testState] : []
    readonly property string source: frames.length === 0 ? ""
        : "qrc:/Assets/pic_mpo-test-state-" + frames[secondFrame && frames.length > 1 ? 1 : 0] + "_92x48.png"
    readonly property bool onDisplay: !ApplicationWindow.window || ApplicationWindow.window.isVisibleApp
    onTestStateChanged: secondFrame = false

    Timer {
        objectName: "testStateBlink"
        interval: 1000
        repeat: true
        running: root.visible && root.onDisplay && root.frames.length > 1
        onTriggered: root.secondFrame = !root.secondFrame
        onRunningChanged: if (!running) root.secondFrame = false
    }
    Image {
        objectName: "testStatePicture"
        anchors.centerIn: parent
        source: root.source
    }
    MouseArea { anchors.fill: parent; onClicked: root.clicked() }
}
