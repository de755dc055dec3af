import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The power-off page.
Page {
    id: root
    property var adapter: typeof viewAdapter !== "undefined" ? viewAdapter : null
    titleText: qsTr("Power Off")
    defaultFocusItem: shutdownRow
    Rectangle {
        id: shutdownRow
        width: parent.width
        height: 44
        focus: true
        color: root.style.backgroundColorHighlighted
        Text {
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Shutdown")
            font.bold: true
            font.pixelSize: root.style.fontPixelSizeL
            color: root.style.primaryTextColorHighlighted
        }
        MouseArea {
            anchors.fill: parent
            onClicked: if (root.adapter) root.adapter.shutdown()
        }
        Keys.onReleased: {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true
                if (root.adapter)
                    root.adapter.shutdown()
            }
        }
    }
}
