import QtQuick 2.15

Item {
    id: root
    property bool connected: false
    property url iconPath: "qrc:/ICONS/icons/icons-white/"
    width: 12
    height: 14
    Image {
        anchors.fill: parent
        source: root.iconPath + (root.connected ? "icon_bluetooth-connected_12x14.png" : "icon_bluetooth_12x14.png")
    }
}
