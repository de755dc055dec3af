import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// Wi-Fi state: four bars filled after the strength (percent) while connected.
Item {
    id: wifi
    property bool connected: false
    property int strength: 0
    property string mode: ""
    width: height

    Row {
        anchors.bottom: parent.bottom
        spacing: 1
        Repeater {
            model: 4
            Rectangle {
                anchors.bottom: parent.bottom
                width: (wifi.width - 3) / 4
                height: wifi.height * (index + 1) / 4
                color: wifi.connected && wifi.strength > index * 25 ? StyleDefines.statusBarText : StyleDefines.darkGrey
            }
        }
    }
}
