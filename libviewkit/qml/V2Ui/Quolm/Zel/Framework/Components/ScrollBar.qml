import QtQuick 2.15

// The scroll bar of a flickable view: wide while it moves, hidden when it stops.
Rectangle {
    id: root
    property Flickable flickable: null
    property bool alwaysVisible: false
    readonly property bool moving: flickable ? flickable.moving : false
    visible: flickable !== null && flickable.visibleArea.heightRatio < 1 && (moving || alwaysVisible)
    anchors.right: parent ? parent.right : undefined
    width: moving ? 8 : 5
    radius: width / 2
    color: "#808080"
    y: flickable ? flickable.visibleArea.yPosition * flickable.height : 0
    height: flickable ? flickable.visibleArea.heightRatio * flickable.height : 0
}
