import QtQuick 2.15

// A white cover that stays for `duration` and then fades out.
Rectangle {
    id: root
    property int duration: 2000
    anchors.fill: parent
    color: "white"
    z: 100000
    SequentialAnimation {
        running: true
        PauseAnimation { duration: root.duration }
        NumberAnimation { target: root; property: "opacity"; to: 0; duration: 1000 }
        PropertyAction { target: root; property: "visible"; value: false }
    }
}
