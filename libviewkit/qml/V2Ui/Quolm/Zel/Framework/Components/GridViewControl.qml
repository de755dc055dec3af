import QtQuick 2.15

// A key-driven grid: a press that moved the current cell is accepted and its release swallowed.
GridView {
    id: root
    property bool swallowRelease: false
    focus: true
    keyNavigationEnabled: false
    function move(event, fn) {
        var before = currentIndex
        fn()
        if (currentIndex !== before) {
            event.accepted = true
            swallowRelease = true
        }
    }
    Keys.onPressed: {
        if (event.key === Qt.Key_Left) move(event, moveCurrentIndexLeft)
        else if (event.key === Qt.Key_Right) move(event, moveCurrentIndexRight)
        else if (event.key === Qt.Key_Up) move(event, moveCurrentIndexUp)
        else if (event.key === Qt.Key_Down) move(event, moveCurrentIndexDown)
    }
    Keys.onReleased: {
        if (swallowRelease) {
            swallowRelease = false
            event.accepted = true
        }
    }
}
