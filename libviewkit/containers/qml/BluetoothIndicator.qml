import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// Bluetooth state: the rune, bright while connected.
Item {
    id: bluetooth
    property bool connected: false
    width: height * 0.7

    Text {
        anchors.centerIn: parent
        text: "\u16D2"
        color: bluetooth.connected ? StyleDefines.statusBarText : StyleDefines.middleGrey
        font.pixelSize: bluetooth.height
    }
}
