import QtQuick 2.15

// The Wi-Fi symbol: own symbols for access point and ad-hoc mode, four strength steps when
// connected, an alert for a strength outside 0 to 100, nothing while Wi-Fi is off.
Item {
    id: root
    property bool wifiEnabled: false
    property bool connected: false
    property string mode: ""
    property int strength: 0
    property url iconPath: "qrc:/ICONS/icons/icons-white/"
    readonly property string iconFile: !wifiEnabled ? ""
        : mode === "AP" ? "icon_wifi-ap_15x15.png"
        : mode === "ADHOC" ? "icon_wifi-adhoc_15x15.png"
        : !connected ? "icon_wifi-not-connected_15x15.png"
        : strength < 0 || strength > 100 ? "icon_wifi-alert_15x15.png"
        : strength > 70 ? "icon_wifi-4_15x15.png"
        : strength > 50 ? "icon_wifi-3_15x15.png"
        : strength > 30 ? "icon_wifi-2_15x15.png" : "icon_wifi-1_15x15.png"
    width: 15
    height: 15
    visible: iconFile !== ""
    Image {
        anchors.fill: parent
        source: root.iconFile === "" ? "" : root.iconPath + root.iconFile
    }
}
