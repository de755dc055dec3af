import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import "Texts.js" as Texts

// Bluetooth: on and off, the name and address of the adapter and the pairing PIN.
Page {
    id: page
    pageId: "home.bluetoothsettings"
    titleText: qsTr("Device Settings") + ApplicationWindow.statusBar.titleSeparator + qsTr("Bluetooth")
    titleIconFile: "icon_configuration_15x15.png"
    defaultFocusItem: list

    // Bluetooth is on only with an adapter attached; without one the switch shows OFF and
    // cannot be changed (the setting itself is kept for when an adapter comes).
    readonly property bool adapter: viewAdapter.isBluetoothAdapterAvailable
    readonly property bool enabled: viewAdapter.bluetoothEnabled && adapter
    property alias list: list

    property list<ModelItem> rows: [
        ModelItem {
            caption: qsTr("Enabled")
            iconFile: "icon_circle_26x26.png"
            iconText: "E"
            type: ModelItem.SwitchItem
            value: page.enabled
            disabled: !page.adapter
            onTriggered: if (page.adapter) viewAdapter.bluetoothEnabled = !viewAdapter.bluetoothEnabled
        },
        ModelItem {
            caption: qsTr("SSID")
            iconFile: "icon_circle_26x26.png"
            iconText: "ID"
            type: ModelItem.InfoItem
            disabled: !page.enabled
            text: Texts.plain(viewAdapter.bluetoothSsid)
        },
        ModelItem {
            caption: qsTr("MAC Address")
            iconFile: "icon_circle_26x26.png"
            iconText: "MA"
            type: ModelItem.InfoItem
            disabled: !page.enabled
            text: viewAdapter.isBluetoothAdapterAvailable ? viewAdapter.bluetoothMacAddress
                                                          : qsTr("No Bluetooth adapter attached.")
        },
        ModelItem {
            caption: qsTr("PIN")
            iconFile: "icon_circle_26x26.png"
            iconText: "P"
            type: ModelItem.InfoItem
            disabled: !page.enabled
            text: viewAdapter.bluetoothPairingPin
        }
    ]

    ListViewControl {
        id: list
        objectName: "bluetoothList"
        anchors.fill: parent
        model: page.rows
        delegate: ModelItemDelegate { }
    }
}
