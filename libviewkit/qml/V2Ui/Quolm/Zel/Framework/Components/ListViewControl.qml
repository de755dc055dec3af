import QtQuick 2.15

// A key-driven list: Up and Down move to the previous or next visible row and wrap around.
ListView {
    id: root
    property bool showWrapIndicator: count > 5
    property string wrapIcon: ""
    clip: true
    focus: true
    keyNavigationEnabled: false
    boundsBehavior: Flickable.StopAtBounds

    // A row is skipped when its model item is invisible (or, for other models, its delegate).
    function rowVisible(i) {
        var m = model
        if (m && typeof m === "object" && m.length !== undefined && m[i] && m[i].visible !== undefined)
            return m[i].visible
        var item = itemAtIndex(i)
        return !item || item.visible
    }
    function step(direction) {
        if (count === 0)
            return
        var i = currentIndex
        var wrapped = false
        for (var n = 0; n < count; ++n) {
            var next = (i + direction + count) % count
            wrapped = wrapped || (direction > 0 ? next < i : next > i)
            i = next
            if (rowVisible(i)) {
                if (wrapped && showWrapIndicator) {
                    wrapIcon = direction > 0 ? "icon_move-to-top_24x24.png" : "icon_move-to-bottom_24x24.png"
                    wrapTimer.restart()
                }
                currentIndex = i
                positionViewAtIndex(i, ListView.Contain)
                return
            }
        }
    }
    Keys.onUpPressed: step(-1)
    Keys.onDownPressed: step(1)

    Timer {
        id: wrapTimer
        interval: 1000
        onTriggered: root.wrapIcon = ""
    }
    Rectangle {
        anchors.fill: parent
        visible: root.wrapIcon !== ""
        color: "black"
        opacity: 0.3
    }
    Rectangle {
        anchors.centerIn: parent
        visible: root.wrapIcon !== ""
        width: 40; height: 40; radius: 20
        color: "white"
        Image {
            anchors.centerIn: parent
            source: root.wrapIcon === "" ? "" : "qrc:/ICONS/icons/icons-blue-medium/" + root.wrapIcon
        }
    }
    ScrollBar { flickable: root }
}
