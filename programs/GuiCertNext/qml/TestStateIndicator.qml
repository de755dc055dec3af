import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Framework.Components.Base 1.0

// The picture of the test state: the single-ended set-up ("lb") or the one with the partner unit
// ("lr"); states with two pictures blink between them every second while shown.
AbstractUiItem {
    id: root
    property string testState: ""
    property bool isLocalRemoteTest: false
    property bool secondFrame: false
    width: 92
    height: 48

    readonly property var pictures: ({
        "DISCONNECTED": ["disconnected_%1_1-2", "disconnected_%1_2-2"],
        "PAIRING_ERROR": ["pairing-error_%1"],
        "TEST_ERROR": ["test-error_%1"],
        "TEST_RESULT_FAIL": ["ready-straight_%1_1-2"],
        "TEST_RESULT_PASS": ["ready-straight_%1_1-2"],
        "READY_STRAIGHT": ["ready-straight_%1_1-2", "ready-straight_%1_2-2"],
        "TESTING_STRAIGHT": ["testing-straight_%1_1-2", "testing-straight_%1_2-2"],
        "TESTING_SWAP": ["testing-straight_%1_1-2", "testing-straight_%1_2-2"],
        "WAITING_FOR_SWAP": ["swap-cables_%1_1-2", "swap-cables_%1_2-2"]
    })
    readonly property var frames: pictures[testState] !== undefined ? pictures[testState] : []
    readonly property string pictureName: frames.length === 0 ? ""
        : frames[secondFrame && frames.length > 1 ? 1 : 0].arg(isLocalRemoteTest ? "lr" : "lb")

    // Animated only while this application is the one on the display: a window behind the
    // home screen or another application turns no frames.
    readonly property bool onDisplay: !ApplicationWindow.window || ApplicationWindow.window.isVisibleApp
    Timer {
        interval: 1000
        repeat: true
        running: root.visible && root.onDisplay && root.frames.length > 1
        onTriggered: root.secondFrame = !root.secondFrame
        onRunningChanged: if (!running) root.secondFrame = false
    }
    Image {
        objectName: "testStatePicture"
        anchors.centerIn: parent
        source: root.pictureName === "" ? "" : "qrc:/Assets/pic_revo1-test-state-" + root.pictureName + "_92x48.png"
    }
}
