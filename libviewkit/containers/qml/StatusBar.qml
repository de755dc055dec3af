import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines
import "StyleDefines.js" as StyleDefines

// Title, the Wi-Fi, Bluetooth, USB stick, auto-off, mains, battery and laser indicators and the
// clock. The values without a change signal are copied once a second while updateData is set.
Rectangle {
    id: statusBar
    property string titleText: ""
    property bool updateData: true
    property real mag: setupcontainer.mag
    property int guiVersion: setupcontainer.guiVersion
    property int batteryPercentage: 0
    property bool isCharging: false
    property bool powerConnected: false
    property string clockText: ""
    property bool laserRed: true

    height: GlobalDefines.statusBarHeight * mag
    color: guiVersion === 2 ? StyleDefines.statusBarBackground : GlobalDefines.palettePrimaryColorDark

    function update() {
        batteryPercentage = resultcontainer.batteryPercentage
        isCharging = resultcontainer.isCharging
        powerConnected = resultcontainer.powerConnected
        clockText = actioncontainer.getFormattedSystemTime(setupcontainer.timeFormat)
    }

    Component.onCompleted: update()
    // Up to date at once when the copying starts again (the application comes to the display).
    onUpdateDataChanged: if (updateData) update()

    Timer {
        interval: 1000
        repeat: true
        running: statusBar.updateData
        onTriggered: statusBar.update()
    }

    // Lasers on: red for 300 ms, yellow for 700 ms, while the application is the one on the
    // display (updateData): a window behind another draws nothing, so nothing in it blinks.
    Timer {
        objectName: "laserBlink"
        interval: statusBar.laserRed ? 300 : 700
        repeat: true
        running: setupcontainer.enableLaserSystem && statusBar.visible && statusBar.updateData
        onTriggered: statusBar.laserRed = !statusBar.laserRed
        onRunningChanged: if (!running) statusBar.laserRed = true
    }

    Text {
        anchors.left: parent.left
        anchors.leftMargin: 6 * statusBar.mag
        anchors.right: indicators.left
        anchors.verticalCenter: parent.verticalCenter
        text: statusBar.titleText
        color: StyleDefines.statusBarText
        elide: Text.ElideRight
        font.pixelSize: StyleDefines.fontSizeStatusBar * statusBar.mag
    }

    Row {
        id: indicators
        anchors.right: parent.right
        anchors.rightMargin: 6 * statusBar.mag
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5 * statusBar.mag
        height: parent.height - 6 * statusBar.mag

        Rectangle {
            objectName: "laserIndicator"
            visible: setupcontainer.enableLaserSystem
            width: parent.height; height: parent.height; radius: width / 2
            color: statusBar.laserRed ? StyleDefines.laserOnRed : StyleDefines.laserOnYellow
        }
        WifiIndicator {
            height: parent.height
            visible: setupcontainer.wifiDeviceAvailable && setupcontainer.enableWifi
            connected: setupcontainer.isWifiConnected
            strength: setupcontainer.wifiStrength
            mode: setupcontainer.wifiMode
        }
        BluetoothIndicator {
            height: parent.height
            visible: setupcontainer.isBluetoothAdapterAvailable && setupcontainer.bluetoothEnabled
            connected: setupcontainer.isBluetoothConnected
        }
        Text {
            objectName: "usbIndicator"
            visible: setupcontainer.usbMemAvailable === 1
            anchors.verticalCenter: parent.verticalCenter
            text: "USB"
            color: StyleDefines.statusBarText
            font.pixelSize: StyleDefines.fontSizeTiny * statusBar.mag
        }
        Item {
            objectName: "autoOffIndicator"
            visible: setupcontainer.autoOff !== "Never" && !statusBar.powerConnected
            width: parent.height * 0.8
            height: parent.height
            Rectangle {
                anchors.centerIn: parent
                width: parent.width; height: width; radius: width / 2
                color: "transparent"
                border.color: StyleDefines.statusBarText
                border.width: 2
            }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                y: parent.height / 2 - parent.width / 2 - 1
                width: 2; height: parent.width / 2 + 1
                color: StyleDefines.statusBarText
            }
        }
        Text {
            objectName: "mainsIndicator"
            visible: statusBar.powerConnected
            anchors.verticalCenter: parent.verticalCenter
            text: "~"
            color: StyleDefines.statusBarText
            font.pixelSize: StyleDefines.fontSizeNormal * statusBar.mag
        }
        BatteryIndicator {
            height: parent.height
            visible: resultcontainer.batteryPresent
            percentage: statusBar.batteryPercentage
            charging: statusBar.isCharging
        }
        Text {
            objectName: "clock"
            anchors.verticalCenter: parent.verticalCenter
            text: statusBar.clockText
            color: StyleDefines.statusBarText
            font.pixelSize: StyleDefines.fontSizeStatusBar * statusBar.mag
        }
    }

    // The right-most 50 pixels take a screenshot.
    MouseArea {
        anchors.right: parent.right
        width: 50
        height: parent.height
        onClicked: actioncontainer.screenShot()
    }
}
