import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// One Wi-Fi mode explained: a picture and, on the round button, its description.
Page {
    id: page
    pageId: "home.wifisettings.wifihelplist.wifihelp"
    titleText: qsTr("Help")
    titleIconFile: "icon_configuration_15x15.png"
    defaultFocusItem: toggleButton

    property string wifiMode: ""
    property bool showText: false
    readonly property bool accessPoint: wifiMode === "AP"

    Image {
        id: picture
        anchors.fill: parent
        source: page.accessPoint ? "qrc:/Assets/wifi-ap_fullscreen_320x218.png"
                                 : "qrc:/Assets/wifi-ad-hoc_fullscreen_320x218.png"
        opacity: page.showText ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 100 } }
    }
    Rectangle {
        id: panel
        width: parent.width
        anchors.bottom: parent.bottom
        height: page.showText ? 218 : 0
        clip: true
        color: page.style.pageBackgroundColor
        Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.InOutQuart } }
        Text {
            id: panelTitle
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            anchors.topMargin: 18
            wrapMode: Text.WordWrap
            text: page.accessPoint ? qsTr("WiFi Access Point (AP) - Mode") : qsTr("WiFi Ad-Hoc (IBSS) - Mode")
            font.pixelSize: page.style.fontPixelSizeXXL
            font.bold: true
            color: page.style.colorBlueMedium
        }
        Text {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: panelTitle.bottom
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            anchors.topMargin: 6
            wrapMode: Text.WordWrap
            font.pixelSize: page.style.fontPixelSizeL
            color: page.style.primaryTextColor
            text: page.accessPoint
                ? qsTr("You can use your Fendrake Fiber instrument as a WiFi Access Point. This allows to connect <strong>many</strong> mobile devices to <strong>one</strong> Fendrake Fiber instrument.<br><br>In order to connect with a mobile device select <strong>Access Point</strong> mode on the Fendrake Fiber and search for the network SSID of this instrument on your mobile device.")
                : qsTr("You can use your Fendrake Fiber instrument as a WiFi Ad-Hoc peer. This allows to connect <strong>one</strong> mobile devices to <strong>one</strong> Fendrake Fiber instrument without a WiFi Access Point.<br><br>In order to connect with a mobile device select <strong>Ad-Hoc (IBSS)</strong> mode on the Fendrake Fiber and search for the network SSID of this instrument on your mobile device.")
        }
    }
    PushButton {
        id: toggleButton
        objectName: "toggleButton"
        width: 36
        height: 36
        circular: true
        flat: true
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 10
        anchors.bottomMargin: 10
        iconFile: "icon_caret-up_36x36.png"
        focus: true
        rotation: page.showText ? 180 : 0
        Behavior on rotation { NumberAnimation { duration: 200; easing.type: Easing.InOutQuart } }
        onClicked: page.showText = !page.showText
    }
}
