import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import "Texts.js" as Texts

// The key of a protected Wi-Fi network, asked for while the system process requests one
// (/WIFI_PWD_RQST) and the page that holds the dialog is shown. The key is typed hidden and goes
// to the system process only; leaving the dialog (Back) ends the request. When the request ends
// otherwise (connected, failed, given up) the dialog closes.
AlphanumericInputDialog {
    id: keyDialog
    dialogId: "WIFI_KEY"
    echoMode: TextInput.Password
    // The page whose dialog this is: it asks only while that page is shown.
    property Item page: null
    property bool isOpen: false

    function follow() {
        if (viewAdapter.wifiPasswordRequested) {
            if (!isOpen && page && page.visible) {
                var ssid = viewAdapter.wifiClientNetworkSsid
                open({ "titleText": ssid !== "" ? qsTr("WiFi key for ") + Texts.plain(ssid) : qsTr("WiFi key"),
                       "inputHint": qsTr("Enter the network key") })
            }
        } else if (isOpen) {
            close()
        }
    }

    onOpened: isOpen = true
    onClosed: isOpen = false
    onAccepted: viewAdapter.setWifiPwd(newValue)
    onDismissed: viewAdapter.abortWifiPwd()

    Connections {
        target: viewAdapter
        function onWifiPasswordRequestedChanged() { keyDialog.follow() }
    }
    Connections {
        target: keyDialog.page
        function onVisibleChanged() { keyDialog.follow() }
    }
    Component.onCompleted: follow()
}
