import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

AbstractButton {
    id: root
    property color color: style.colorYellowMedium
    property bool isDimmed: false
    width: 52
    height: 52
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.margins: 10
    opacity: 0
    onVisibleChanged: if (visible) { opacity = 0; fadeIn.restart() }
    Component.onCompleted: if (visible) fadeIn.restart()
    SequentialAnimation {
        id: fadeIn
        PauseAnimation { duration: 1000 }
        NumberAnimation { target: root; property: "opacity"; to: root.isDimmed ? 0.5 : 1; duration: 200 }
    }
    Rectangle {
        width: 42; height: 42; radius: 21
        anchors.centerIn: parent
        anchors.verticalCenterOffset: root.pressed ? 0 : 2
        color: "black"
        opacity: 0.15
    }
    Rectangle {
        width: 40; height: 40; radius: 20
        anchors.centerIn: parent
        color: root.color
        Image {
            anchors.centerIn: parent
            source: root.iconFile === "" ? "" : root.style.iconPathInverted + root.iconFile
        }
    }
}
