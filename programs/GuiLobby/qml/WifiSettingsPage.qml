import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import "Texts.js" as Texts

// Wi-Fi: on and off, the mode (access point or ad-hoc; client when the system reports it), the
// client network and the addresses of this device; in the own network's modes its name and key.
Page {
    id: page
    pageId: "home.wifisettings"
    titleText: qsTr("Device Settings") + ApplicationWindow.statusBar.titleSeparator + qsTr("WiFi")
    titleIconFile: "icon_configuration_15x15.png"
    defaultFocusItem: list

    // Pages are pushed through the page's own window (model and menu items are no items of it).
    function openPage(pageId, source, properties) {
        ApplicationWindow.pushPage(pageId, source, properties === undefined ? {} : properties)
    }

    readonly property string mode: viewAdapter.wifiMode
    readonly property bool client: mode !== "AP" && mode !== "ADHOC"
    readonly property bool enabled: viewAdapter.wifiEnabled
    readonly property bool connected: viewAdapter.wifiClientIsConnected
    readonly property string networkSsid: viewAdapter.wifiClientNetworkSsid
    property alias list: list
    property alias selectionDialog: selectionDialog
    property alias keyDialog: keyDialog

    property list<ModelItem> modeItems: [
        ModelItem { value: "AP"; text: qsTr("Access Point (AP)"); iconFile: "icon_circle_26x26.png"; iconText: "AP" },
        ModelItem { value: "ADHOC"; text: qsTr("Ad-Hoc (IBSS)"); iconFile: "icon_circle_26x26.png"; iconText: "AH" }
    ]

    function modeText(value) {
        return value === "ADHOC" ? qsTr("Ad-Hoc (IBSS)") : value === "AP" ? qsTr("Access Point") : qsTr("Client")
    }
    // The chosen client network is kept (/WIFI_CLNT_AP_SSID) and connected to; the instrument's
    // own networks cannot be joined.
    function chooseNetwork(ssid) {
        if (ssid === viewAdapter.wifiApSsid || ssid === viewAdapter.wifiIbssSsid) {
            ApplicationWindow.notificationPopup.show(qsTr("This is the instrument's own network: choose another one."), 3000)
            return
        }
        viewAdapter.wifiClientNetworkSsid = ssid
        viewAdapter.wifiConnect(ssid)
    }
    function connectionText() {
        return connected ? qsTr("Connected") : viewAdapter.wifiClientIsConnecting ? qsTr("Connecting...")
                                                                                  : qsTr("Not connected")
    }

    property list<ModelItem> rows: [
        ModelItem {
            caption: qsTr("Enabled")
            iconFile: "icon_circle_26x26.png"
            iconText: "E"
            type: ModelItem.SwitchItem
            value: page.enabled
            onTriggered: viewAdapter.wifiEnabled = !viewAdapter.wifiEnabled
        },
        ModelItem {
            caption: qsTr("Mode")
            iconFile: "icon_circle_26x26.png"
            iconText: "M"
            type: ModelItem.SelectionItem
            text: page.modeText(page.mode)
            onTriggered: selectionDialog.open({ "dialogId": "WIFI_MODE", "titleText": qsTr("Set WiFi mode"),
                                                "value": page.mode, "selectionModel": page.modeItems })
        },
        ModelItem {
            section: qsTr("Network Settings")
            caption: qsTr("WiFi Network") + (page.networkSsid !== "" ? " [" + page.connectionText() + "]" : "")
            iconFile: "icon_circle_26x26.png"
            iconText: "WN"
            type: ModelItem.SelectionItem
            visible: page.client
            placeholder: qsTr("Select a network")
            text: Texts.plain(page.networkSsid)
            onTriggered: selectionDialog.open({ "dialogId": "WIFI_NETWORK", "titleText": qsTr("Select a WiFi network"),
                                                "value": page.networkSsid,
                                                "selectionModel": viewAdapter.wifiNetworkListModel })
        },
        ModelItem {
            section: qsTr("Network Settings")
            iconFile: "icon_circle_26x26.png"
            iconText: "C"
            type: ModelItem.ActionItem
            visible: page.client
            disabled: !page.enabled || page.networkSsid === ""
            text: page.connected ? qsTr("Disconnect ...") : qsTr("Connect ...")
            onTriggered: if (!disabled) viewAdapter.wifiConnect(page.networkSsid)
        },
        ModelItem {
            section: qsTr("Network Settings")
            caption: qsTr("Connect Automatically")
            iconFile: "icon_circle_26x26.png"
            iconText: "CA"
            type: ModelItem.SwitchItem
            visible: page.client
            disabled: !page.enabled || page.networkSsid === ""
            value: page.connected
        },
        ModelItem {
            section: qsTr("Network Info")
            caption: qsTr("Status")
            iconFile: "icon_circle_26x26.png"
            iconText: "S"
            type: ModelItem.InfoItem
            visible: page.client
            disabled: !page.enabled || !page.connected
            text: page.connected ? qsTr("Connected") : qsTr("Not connected")
        },
        ModelItem {
            section: qsTr("Network Info")
            caption: qsTr("Signal Quality")
            iconFile: "icon_circle_26x26.png"
            iconText: "SQ"
            type: ModelItem.InfoItem
            visible: page.client
            disabled: !page.enabled || !page.connected
            text: viewAdapter.wifiClientSignalQuality
        },
        ModelItem {
            section: qsTr("Network Info")
            caption: qsTr("Security Type")
            iconFile: "icon_circle_26x26.png"
            iconText: "ST"
            type: ModelItem.InfoItem
            visible: page.client
            disabled: !page.enabled || !page.connected
            text: Texts.plain(viewAdapter.wifiClientSecurityMode)
        },
        ModelItem {
            section: qsTr("This Device")
            caption: qsTr("SSID")
            iconFile: "icon_circle_26x26.png"
            iconText: "ID"
            type: ModelItem.InfoItem
            visible: !page.client
            disabled: !page.enabled
            text: Texts.plain(page.mode === "ADHOC" ? viewAdapter.wifiIbssSsid : viewAdapter.wifiApSsid)
        },
        // The own network is protected: a device joins it with this key (made when the network
        // first starts, a few seconds after the mode is chosen).
        ModelItem {
            section: qsTr("This Device")
            caption: qsTr("Key")
            iconFile: "icon_circle_26x26.png"
            iconText: "K"
            type: ModelItem.InfoItem
            visible: !page.client
            disabled: !page.enabled
            text: viewAdapter.wifiOwnNetworkKey !== "" ? Texts.plain(viewAdapter.wifiOwnNetworkKey)
                                                      : page.enabled ? qsTr("Starting ...") : ""
        },
        ModelItem {
            section: qsTr("This Device")
            caption: qsTr("IP Address")
            iconFile: "icon_circle_26x26.png"
            iconText: "IP"
            type: ModelItem.InfoItem
            disabled: !page.enabled || (page.client && !page.connected)
            text: viewAdapter.wifiIpAddress
        },
        ModelItem {
            section: qsTr("This Device")
            caption: qsTr("Gateway")
            iconFile: "icon_circle_26x26.png"
            iconText: "G"
            type: ModelItem.InfoItem
            visible: page.client
            disabled: !page.enabled || !page.connected
            text: viewAdapter.wifiIpGate
        },
        ModelItem {
            section: qsTr("This Device")
            caption: qsTr("Netmask")
            iconFile: "icon_circle_26x26.png"
            iconText: "N"
            type: ModelItem.InfoItem
            disabled: !page.enabled || (page.client && !page.connected)
            text: viewAdapter.wifiIpMask
        },
        ModelItem {
            section: qsTr("This Device")
            caption: qsTr("Port")
            iconFile: "icon_circle_26x26.png"
            iconText: "P"
            type: ModelItem.InfoItem
            visible: page.client
            disabled: !page.enabled || !page.connected
            text: "8000"
        },
        ModelItem {
            section: qsTr("This Device")
            caption: qsTr("MAC Address")
            iconFile: "icon_circle_26x26.png"
            iconText: "MA"
            type: ModelItem.InfoItem
            text: viewAdapter.wifiMacAddress
        },
        ModelItem {
            section: qsTr("This Device")
            caption: qsTr("Port")
            iconFile: "icon_circle_26x26.png"
            iconText: "P"
            type: ModelItem.InfoItem
            visible: !page.client
            text: "8000"
        }
    ]

    dialogs: [
        SingleSelectionInputDialog {
            id: selectionDialog
            onAccepted: {
                if (dialogId === "WIFI_MODE")
                    viewAdapter.wifiMode = newValue
                else if (dialogId === "WIFI_NETWORK")
                    page.chooseNetwork(newValue)
            }
        },
        WifiKeyDialog {
            id: keyDialog
            objectName: "wifiKeyDialog"
            page: page
        }
    ]

    menu: Menu {
        MenuItem {
            text: qsTr("Help")
            iconFile: "icon_help_24x24.png"
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 1, "row": 1 }
            onTriggered: page.openPage("home.wifisettings.wifihelplist", "qrc:/WifiHelpListPage.qml")
        }
        MenuItem {
            text: qsTr("Connect")
            iconFile: "icon_wifi_24x24.png"
            visible: page.client
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 2, "row": 1 }
            onTriggered: viewAdapter.wifiConnect(page.networkSsid)
        }
    }

    ListViewControl {
        id: list
        objectName: "wifiList"
        anchors.fill: parent
        model: page.rows
        section.property: "section"
        section.delegate: Item {
            readonly property bool hidden: !page.client && section !== qsTr("This Device")
            width: ListView.view ? ListView.view.width : 0
            height: hidden ? 0 : 24
            clip: true
            SectionDelegate { text: section }
        }
        delegate: ModelItemDelegate { }
    }
}
