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

    // The switch is the user's setting and can always be changed: while it is off the system
    // process serves no adapter (and reports none), so it must be switchable back on. The
    // adapter's rows are live only while it is on and an adapter is served.
    readonly property bool adapter: viewAdapter.isBluetoothAdapterAvailable
    readonly property bool enabled: viewAdapter.bluetoothEnabled && adapter
    property alias list: list

    property list<ModelItem> rows: [
        ModelItem {
            caption: qsTr("Enabled")
            iconFile: "icon_circle_26x26.png"
            iconText: "E"
            type: ModelItem.SwitchItem
            value: viewAdapter.bluetoothEnabled
            onTriggered: viewAdapter.bluetoothEnabled = !viewAdapter.bluetoothEnabled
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
