import QtQuick 2.12

// The magnification hint: the zoom icon of the current magnification in a white box, shown for
// visibleTime after each change of the magnification.
Item {
    id: indicator
    objectName: "magnifyIndicator"
    x: 15
    y: 15
    width: icon.width + 4
    height: icon.height + 4
    property int visibleTime: 2000
    property bool highMagn: setupcontainer.scopeHighMagn
    readonly property bool shown: box.opacity > 0

    onHighMagnChanged: {
        box.opacity = 1
        hideTimer.restart()
    }

    Rectangle {
        id: box
        anchors.fill: parent
        color: "white"
        border.width: 1
        border.color: "black"
        opacity: 0
        Image {
            id: icon
            anchors.centerIn: parent
            source: indicator.highMagn ? "ICONS/icons/icons-black-old/267-zoomin.png" : "ICONS/icons/icons-black-old/268-zoomout.png"
        }
    }
    Timer {
        id: hideTimer
        interval: indicator.visibleTime
        onTriggered: box.opacity = 0
    }
}
