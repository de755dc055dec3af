import QtQuick 2.15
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
    width: 320
    height: isExpanded ? 80 : 22
    opacity: height >= 80 ? 0.9 : 1
    titleSeparator: " > "
    Behavior on height { NumberAnimation { duration: 150; easing.type: Easing.OutExpo } }
    Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InExpo } }

    onUpdateResultData: {
        if (!adapter)
            return
        batteryPresent = !!adapter.isBatteryConnected
        batteryPercentage = adapter.batteryPercentage || 0
        batteryCharging = !!adapter.isCharging
        externalPower = !!adapter.isExtPowerSupplyConnected
        currentTime = adapter.currentFormattedTime || ""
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
        anchors.right: timeText.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        text: root.titleText
        elide: Text.ElideLeft
        font.pixelSize: root.style.statusBarFontPixelSize
        color: root.invertForeground ? root.style.statusBarForegroundInverted : root.style.statusBarForeground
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
