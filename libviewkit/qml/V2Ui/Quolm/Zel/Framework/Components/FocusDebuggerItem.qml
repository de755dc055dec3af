import QtQuick 2.15

// A marker in its parent's corner: green with active focus, yellow with focus, red without.
Rectangle {
    width: 6
    height: 6
    z: 10000
    anchors.right: parent ? parent.right : undefined
    anchors.top: parent ? parent.top : undefined
    color: !parent ? "red" : parent.activeFocus ? "green" : parent.focus ? "yellow" : "red"
}
