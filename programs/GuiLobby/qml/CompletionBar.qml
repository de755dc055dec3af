import QtQuick 2.15

// A thin bar: passed part from the left, failed part after it, the rest grey from the right.
// Two percentages that add up to more than 100 are scaled down together.
Item {
    id: root
    property color passedIndicatorColor: "green"
    property color failedIndicatorColor: "red"
    property color incompleteIndicatorColor: "grey"
    property real percentagePassed: 0
    property real percentageFailed: 0

    readonly property real sum: percentagePassed + percentageFailed
    readonly property real croppedPassed: sum > 100 ? 100 * percentagePassed / sum : percentagePassed
    readonly property real croppedFailed: sum > 100 ? 100 * percentageFailed / sum : percentageFailed
    readonly property real passedWidth: percentagePassed > 0
        ? Math.floor(Math.max(1, Math.min(width, croppedPassed / 100 * width))) : 0
    readonly property real failedWidth: percentageFailed > 0
        ? Math.floor(Math.max(1, Math.min(width, croppedFailed / 100 * width))) : 0
    readonly property real incompleteWidth: Math.max(0, width - passedWidth - failedWidth
                                                     - (passedWidth > 0 ? 1 : 0) - (failedWidth > 0 ? 1 : 0))

    Rectangle {
        id: passed
        objectName: "passedPart"
        x: 0
        height: root.height
        width: root.passedWidth
        color: root.passedIndicatorColor
        Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
    }
    Rectangle {
        id: failed
        objectName: "failedPart"
        x: root.passedWidth > 0 ? passed.width + 1 : 0
        height: root.height
        width: root.failedWidth
        color: root.failedIndicatorColor
        Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
    }
    Rectangle {
        objectName: "incompletePart"
        anchors.right: parent.right
        height: root.height
        width: root.incompleteWidth
        color: root.incompleteIndicatorColor
    }
}
