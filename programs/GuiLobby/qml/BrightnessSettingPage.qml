import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The display brightness in steps of 5 %; the system process keeps it within its limits.
Page {
    id: page
    pageId: "home.brightnesssetting"
    titleText: qsTr("Device Settings") + ApplicationWindow.statusBar.titleSeparator + qsTr("Display Brightness")
    titleIconFile: "icon_configuration_15x15.png"
    defaultFocusItem: okButton

    readonly property int stepSize: 5
    property int brightness: viewAdapter.displayBrightness

    function step(direction) {
        viewAdapter.displayBrightness = viewAdapter.displayBrightness + direction * stepSize
    }

    Keys.onLeftPressed: step(-1)
    Keys.onRightPressed: step(1)

    Text {
        id: caption
        anchors.horizontalCenter: parent.horizontalCenter
        y: 30
        text: qsTr("Display Brightness")
        font.pixelSize: page.style.fontPixelSizeL
        color: page.style.primaryTextColor
    }
    PushButton {
        id: minusButton
        objectName: "minusButton"
        width: 40
        height: 40
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: bar.verticalCenter
        iconFile: "icon_brightness-low_24x24.png"
        onClicked: page.step(-1)
    }
    ProgressBar {
        id: bar
        objectName: "brightnessBar"
        width: 200
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: caption.bottom
        anchors.topMargin: 30
        percentage: page.brightness
    }
    Text {
        objectName: "brightnessText"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: bar.bottom
        anchors.topMargin: 10
        text: "<strong>" + page.brightness + " %</strong>"
        font.pixelSize: page.style.fontPixelSizeL
        color: page.style.primaryTextColor
    }
    PushButton {
        id: plusButton
        objectName: "plusButton"
        width: 40
        height: 40
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: bar.verticalCenter
        iconFile: "icon_brightness-high_24x24.png"
        onClicked: page.step(1)
    }
    PushButton {
        id: okButton
        objectName: "okButton"
        width: 80
        height: 40
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 6
        text: qsTr("OK")
        focus: true
        onClicked: ApplicationWindow.popPage(page.pageId)
    }
}
