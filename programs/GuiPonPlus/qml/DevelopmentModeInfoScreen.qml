import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// Shown while the measurement process is in calibration mode; it takes every touch.
Rectangle {
    id: screen
    objectName: "developmentModeInfoScreen"
    property bool shown: setupcontainer.dvlpModeAct
    color: StyleDefines.developmentModeBackground
    opacity: shown ? 0.9 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 100 } }

    MouseArea { anchors.fill: parent }
    Row {
        anchors.centerIn: parent
        spacing: 4
        Image {
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/ICONS/icons/icons-purple-medium/icon_configuration_24x24.png"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Calibration Mode")
            color: StyleDefines.developmentModeTextColor
            font.pixelSize: StyleDefines.bigTextFontSize
        }
    }
}
