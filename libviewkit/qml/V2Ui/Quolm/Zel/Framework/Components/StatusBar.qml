import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Framework.Components.Base 1.0

// The window's status bar: title icon, title, indicators and the time.
AbstractStatusBar {
    id: root
    property var adapter: typeof viewAdapter !== "undefined" ? viewAdapter : null
    property string currentTime: ""
    property bool batteryPresent: false
    property int batteryPercentage: 0
    property bool batteryCharging: false
    property bool externalPower: false
    // Whether the window is the one on the display: a window behind the home screen or another
    // application draws nothing, so nothing in it blinks.
    readonly property bool onDisplay: !ApplicationWindow.window || ApplicationWindow.window.isVisibleApp
    width: 320
    height: isExpanded ? 80 : 22
    opacity: height >= 80 ? 0.9 : 1
    titleSeparator: " > "
    Behavior on height { NumberAnimation { duration: 150; easing.type: Easing.OutExpo } }
    Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InExpo } }

    onUpdateResultData: {
        if (!adapter)
            return
        // The five reads of a tick in one round where the adapter offers it (their calls under
        // way together), else property by property.
        var values = typeof adapter.statusBarValues === "function" ? adapter.statusBarValues() : adapter
        batteryPresent = !!values.isBatteryConnected
        batteryPercentage = values.batteryPercentage || 0
        batteryCharging = !!values.isCharging
        externalPower = !!values.isExtPowerSupplyConnected
        currentTime = values.currentFormattedTime || ""
    }

    background: Rectangle { color: root.style.statusBarBackground }

    Image {
        id: titleIcon
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        visible: root.titleIconFile !== ""
        source: root.titleIconFile === "" ? ""
              : (root.invertForeground ? root.style.statusBarIconPathInverted : root.style.statusBarIconPath) + root.titleIconFile
    }
    Text {
        anchors.left: titleIcon.visible ? titleIcon.right : parent.left
        anchors.leftMargin: 4
        anchors.right: indicators.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        objectName: "statusBarTitle"
        text: root.titleText
        // Titles carry project and label-list names: shown as written, never as markup.
        textFormat: Text.PlainText
        elide: Text.ElideLeft
        font.pixelSize: root.style.statusBarFontPixelSize
        color: root.invertForeground ? root.style.statusBarForegroundInverted : root.style.statusBarForeground
    }
    Row {
        id: indicators
        anchors.right: timeText.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        readonly property url iconPath: root.invertForeground ? root.style.statusBarIconPathInverted : root.style.statusBarIconPath
        WifiIndicator {
            iconPath: indicators.iconPath
            wifiEnabled: root.adapter ? !!root.adapter.wifiEnabled : false
            connected: root.adapter ? !!root.adapter.isWifiConnected : false
            mode: root.adapter && root.adapter.wifiMode ? root.adapter.wifiMode : ""
            strength: root.adapter && root.adapter.wifiStrength !== undefined ? root.adapter.wifiStrength : 0
        }
        BluetoothIndicator {
            iconPath: indicators.iconPath
            visible: root.adapter ? !!root.adapter.bluetoothEnabled : false
            connected: root.adapter ? !!root.adapter.isBluetoothConnected : false
        }
        Image {
            visible: root.adapter ? !!root.adapter.isUsbMemoryAvailable : false
            source: indicators.iconPath + "icon_usb-stick_9x15.png"
        }
        Image {
            visible: root.adapter ? !!root.adapter.isAutoOffEnabled : false
            source: indicators.iconPath + "icon_auto-off_13x13.png"
        }
        Image {
            visible: root.externalPower
            source: indicators.iconPath + "icon_ac-adaptor_7x15.png"
        }
        BatteryIndicator {
            isPresent: root.batteryPresent
            percentage: root.batteryPercentage
            isCharging: root.batteryCharging
            color: root.invertForeground ? root.style.statusBarForegroundInverted : root.style.statusBarForeground
        }
        // The laser warning: both colours' pictures stay loaded, one above the other, and a blink
        // shows the other one (nothing is loaded or looked up again per blink).
        Item {
            id: laserWarning
            objectName: "laserWarning"
            property bool yellow: true
            visible: root.adapter ? !!root.adapter.showLaserWarning : false
            implicitWidth: yellowWarning.implicitWidth
            implicitHeight: yellowWarning.implicitHeight
            Image {
                id: yellowWarning
                visible: laserWarning.yellow
                source: root.style.iconPathYellowMedium + "icon_laser-alert_15x15.png"
            }
            Image {
                visible: !laserWarning.yellow
                source: root.style.iconPathRedMedium + "icon_laser-alert_15x15.png"
            }
            Timer {
                objectName: "laserWarningBlink"
                running: laserWarning.visible && root.visible && root.onDisplay
                interval: laserWarning.yellow ? 700 : 300
                repeat: true
                onTriggered: laserWarning.yellow = !laserWarning.yellow
                onRunningChanged: if (!running) laserWarning.yellow = true
            }
        }
    }
    Text {
        id: timeText
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        text: root.currentTime
        font.pixelSize: root.style.statusBarFontPixelSize
        color: root.invertForeground ? root.style.statusBarForegroundInverted : root.style.statusBarForeground
    }
}
