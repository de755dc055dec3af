import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import "qrc:/V2Ui/Quolm/Zel/Framework/Components/Js/Utilities.js" as Utilities
import "LobbyText.js" as LobbyText

// The wired network: DHCP or static addresses, MAC address and the instrument's port.
Page {
    id: page
    pageId: "home.devicesettings.ethernetsettings"
    titleText: qsTr("Ethernet")
    titleIconFile: "icon_configuration_15x15.png"
    defaultFocusItem: list

    readonly property bool dhcp: viewAdapter.ethernetMode === "DHCP"
    property alias list: list
    property alias selectionDialog: selectionDialog
    property alias inputDialog: inputDialog

    property list<ModelItem> modeItems: [
        ModelItem { value: "DHCP"; text: qsTr("DHCP") },
        ModelItem { value: "STATIC"; text: qsTr("Static") }
    ]

    function editAddress(dialogId, value) {
        inputDialog.open({ "dialogId": dialogId, "titleText": qsTr("Enter IP address"),
                           "inputHint": "XXX.XXX.XXX.XXX", "inputText": value })
    }

    property list<ModelItem> rows: [
        ModelItem {
            caption: qsTr("Mode")
            iconFile: "icon_circle_26x26.png"
            iconText: "M"
            type: ModelItem.SelectionItem
            text: Utilities.textFromValues(viewAdapter.ethernetMode, page.modeItems)
            onTriggered: selectionDialog.open({ "dialogId": "ETHERNET_MODE", "titleText": qsTr("Set ethernet mode"),
                                                "value": viewAdapter.ethernetMode, "selectionModel": page.modeItems })
        },
        ModelItem {
            caption: qsTr("IP Address")
            iconFile: "icon_circle_26x26.png"
            iconText: "IA"
            type: ModelItem.EditItem
            disabled: page.dhcp
            text: page.dhcp ? viewAdapter.ethernetDynamicIpAddress : viewAdapter.ethernetStaticIpAddress
            onTriggered: if (!page.dhcp) page.editAddress("STATIC_IP_ADDRESS", viewAdapter.ethernetStaticIpAddress)
        },
        ModelItem {
            caption: qsTr("Gateway")
            iconFile: "icon_circle_26x26.png"
            iconText: "G"
            type: ModelItem.EditItem
            disabled: page.dhcp
            text: page.dhcp ? viewAdapter.ethernetDynamicGateway : viewAdapter.ethernetStaticGateway
            onTriggered: if (!page.dhcp) page.editAddress("STATIC_GATEWAY", viewAdapter.ethernetStaticGateway)
        },
        ModelItem {
            caption: qsTr("Netmask")
            iconFile: "icon_circle_26x26.png"
            iconText: "N"
            type: ModelItem.EditItem
            disabled: page.dhcp
            text: page.dhcp ? viewAdapter.ethernetDynamicNetMask : viewAdapter.ethernetStaticNetMask
            onTriggered: if (!page.dhcp) page.editAddress("STATIC_NETMASK", viewAdapter.ethernetStaticNetMask)
        },
        ModelItem {
            caption: qsTr("MAC Address")
            iconFile: "icon_circle_26x26.png"
            iconText: "MA"
            type: ModelItem.InfoItem
            text: viewAdapter.ethernetMacAdress
        },
        ModelItem {
            caption: qsTr("Port")
            iconFile: "icon_circle_26x26.png"
            iconText: "P"
            type: ModelItem.InfoItem
            text: "8000"
        }
    ]

    dialogs: [
        SingleSelectionInputDialog {
            id: selectionDialog
            onAccepted: viewAdapter.ethernetMode = newValue
        },
        AlphanumericInputDialog {
            id: inputDialog
            // The text goes unchanged to the system process, which decides; a refusal (the
            // setting keeps its old value) is told to the user.
            onAccepted: {
                var kept
                if (dialogId === "STATIC_IP_ADDRESS") {
                    viewAdapter.ethernetStaticIpAddress = newValue
                    kept = viewAdapter.ethernetStaticIpAddress
                } else if (dialogId === "STATIC_GATEWAY") {
                    viewAdapter.ethernetStaticGateway = newValue
                    kept = viewAdapter.ethernetStaticGateway
                } else if (dialogId === "STATIC_NETMASK") {
                    viewAdapter.ethernetStaticNetMask = newValue
                    kept = viewAdapter.ethernetStaticNetMask
                } else {
                    return
                }
                if (kept !== newValue)
                    ApplicationWindow.notificationPopup.show(
                        qsTr("Not a valid IP address: <strong>%1</strong>").arg(LobbyText.escaped(newValue)),
                        page.style.colorRedMedium, 3000)
            }
        }
    ]

    ListViewControl {
        id: list
        objectName: "ethernetList"
        anchors.fill: parent
        model: page.rows
        delegate: ModelItemDelegate { }
    }
}
