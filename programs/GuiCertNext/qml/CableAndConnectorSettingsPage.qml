import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import "Texts.js" as Texts

// The cable and connector of the selected test setup, chosen from the cable list filtered by the
// setup's fiber type and manufacturer.
Page {
    id: root
    objectName: "cableAndConnectorSettingsPage"
    pageId: "main.testconfigurationlist.testconfigurationediting.cableandconnectorsettings"
    titleText: qsTr("Cable")
    titleIconFile: "icon_configuration_15x15.png"
    defaultFocusItem: list

    readonly property var config: viewAdapter.selectedTestConfiguration
    readonly property var cables: viewAdapter.cableManagement
    readonly property bool isRemote: viewAdapter.deviceType === "Remote"
    readonly property bool manufacturerListed: cables.cableManufacturerList.indexOf(config.cableManufacturer.value) >= 0
    property alias list: list
    property alias selectionDialog: selectionDialog

    property list<QtObject> multiModeConnectors: [
        ModelItem { value: "MM LC"; text: "LC"; iconFile: "icon_circle_26x26.png"; iconText: "LC" },
        ModelItem { value: "MM SC"; text: "SC"; iconFile: "icon_circle_26x26.png"; iconText: "SC" },
        ModelItem { value: "MM ST"; text: "ST"; iconFile: "icon_circle_26x26.png"; iconText: "ST" }
    ]
    property list<QtObject> singleModeConnectors: [
        ModelItem { value: "SM FC"; text: "FC"; iconFile: "icon_circle_26x26.png"; iconText: "FC" },
        ModelItem { value: "SM LC"; text: "LC"; iconFile: "icon_circle_26x26.png"; iconText: "LC" },
        ModelItem { value: "SM SC"; text: "SC"; iconFile: "icon_circle_26x26.png"; iconText: "SC" },
        ModelItem { value: "SM ST"; text: "ST"; iconFile: "icon_circle_26x26.png"; iconText: "ST" }
    ]
    readonly property var connectors: config.isMultiModeTest ? multiModeConnectors : singleModeConnectors

    function chooseManufacturer() {
        if (!manufacturerListed && ApplicationWindow.notificationPopup)
            ApplicationWindow.notificationPopup.show(qsTr("The cable manufacturer <strong>%1</strong> is no longer in the cable list.")
                                                     .arg(Texts.shown(config.cableManufacturer.value)),
                                                     root.style.notificationPopupBackgroundColor, 3000)
        selectionDialog.open({ "dialogId": "CABLE_MANUFACTURER", "titleText": qsTr("Set cable manufacturer"),
                               "value": config.cableManufacturer.value,
                               "selectionModel": cables.cableManufacturerByFiberTypeModel })
    }

    Connections {
        target: viewAdapter
        function onDeviceTypeChanged() {
            if (root.isRemote && root.isDialogOpen)
                root.dialog.reject()
        }
    }

    property list<QtObject> entries: [
        MenuItem {
            caption: qsTr("Cable Manufacturer"); iconFile: "icon_circle_26x26.png"; iconText: "CM"
            type: ModelItem.SelectionItem; disabled: root.isRemote
            text: root.config.cableManufacturer.value
            onTriggered: root.chooseManufacturer()
        },
        MenuItem {
            caption: qsTr("Cable Name"); iconFile: "icon_circle_26x26.png"; iconText: "CN"
            type: ModelItem.SelectionItem
            disabled: root.isRemote || root.cables.cableNameByManufacturerAndFiberTypeModel.length === 0
            text: root.config.cableName.value
            onTriggered: selectionDialog.open({ "dialogId": "CABLE_NAME", "titleText": qsTr("Set cable name"),
                                                "value": root.config.cableName.value,
                                                "selectionModel": root.cables.cableNameByManufacturerAndFiberTypeModel })
        },
        MenuItem {
            caption: qsTr("Refractive Index"); iconFile: "icon_circle_26x26.png"; iconText: "RI"
            type: ModelItem.InfoItem; disabled: root.isRemote
            text: String(root.config.refractionIndex.value)
        },
        MenuItem {
            caption: qsTr("Connector Type"); iconFile: "icon_circle_26x26.png"; iconText: "CT"
            type: ModelItem.SelectionItem; disabled: root.isRemote
            text: Texts.textFromValues(root.config.connectorName.value, root.connectors)
            onTriggered: selectionDialog.open({ "dialogId": "CONNECTOR", "titleText": qsTr("Set connector type"),
                                                "value": root.config.connectorName.value, "selectionModel": root.connectors })
        }
    ]

    ListViewControl {
        id: list
        objectName: "cableSettingsList"
        anchors.fill: parent
        focus: true
        model: root.entries
        delegate: ModelItemDelegate {}
    }

    dialogs: [
        SingleSelectionInputDialog {
            id: selectionDialog
            onAccepted: {
                if (dialogId === "CABLE_MANUFACTURER")
                    root.config.cableManufacturer.value = newValue
                else if (dialogId === "CABLE_NAME")
                    root.config.cableName.value = newValue
                else if (dialogId === "CONNECTOR")
                    root.config.connectorName.value = newValue
            }
        }
    ]
}
