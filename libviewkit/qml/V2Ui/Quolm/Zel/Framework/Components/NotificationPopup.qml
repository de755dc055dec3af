import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// One notification line, dismissed by a tap or after its time-out.
AbstractNotificationPopup {
    id: root
    minimumHeight: 40
    height: minimumHeight
    background: Rectangle {
        radius: 4
        opacity: 0.96
        color: root.backgroundColor
    }
    Text {
        id: label
        anchors.left: parent.left
        anchors.right: dismissIcon.left
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: 10
        // At word boundaries, and inside a word longer than the line (a path, a file name).
        wrapMode: Text.Wrap
        textFormat: Text.StyledText
        text: root.text
        color: root.color
        font.pixelSize: root.style.notificationPopupFontPixelSize
        // As high as the text, at least the minimum: a shorter text that follows a longer one
        // still has its room.
        onImplicitHeightChanged: root.height = Math.max(implicitHeight + 20, root.minimumHeight)
    }
    Image {
        id: dismissIcon
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        visible: root.canDismiss && root.dismissIconFile !== ""
        width: visible ? implicitWidth : 0
        source: root.dismissIconFile === "" ? "" : root.style.iconPathInverted + root.dismissIconFile
    }
    MouseArea {
        anchors.fill: parent
        onClicked: if (root.canDismiss) root.hide()
    }
}
