import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The cable and connector of the configuration being edited: the manufacturer and cable name
// from the cable list (filtered by the configuration's fiber type), the cable's refractive
// index and the connector type.
Page {
    id: page
    objectName: "cableAndConnectorSettingsPage"
    pageId: "main.testconfigurationlist.edittestconfiguration.cableandconnectorsettings"
    titleIconFile: "icon_configuration_15x15.png"
    titleText: qsTr("Cable & Connector")
    defaultFocusItem: list

    readonly property var configuration: viewAdapter.selectedTestConfiguration
    readonly property var cables: viewAdapter.cableManagement
    property bool manufacturerNoticeShown: false

    property alias list: list
    property alias selectionDialog: selectionDialog

    function select(dialogId, title, value, model) {
        selectionDialog.open({ "dialogId": dialogId, "titleText": title, "value": value, "selectionModel": model })
    }
    // A manufacturer the cable list no longer has for this fiber type is announced before the choice.
    function chooseManufacturer() {
        var current = configuration.cableManufacturer
        if (cables.cableManufacturerByFiberTypeList.indexOf(current) < 0 && ApplicationWindow.notificationPopup) {
            manufacturerNoticeShown = true
            ApplicationWindow.notificationPopup.show(
                qsTr("The <strong>selected cable manufacturer</strong> is not in the cable management anymore.<br>Press <strong>back</strong> key to <strong>keep</strong> the selected manufacturer,<br>or select a <strong>new manufacturer</strong> after dismissing this notification."),
                page.style.colorBlueMedium, 0)
        }
        select("CABLE_MANUFACTURER", qsTr("Set cable manufacturer"), current, cables.cableManufacturerByFiberTypeModel)
    }

    property list<ModelItem> items: [
        ModelItem {
            caption: qsTr("Cable Manufacturer"); iconFile: "icon_circle_26x26.png"; iconText: qsTr("CM")
            type: ModelItem.SelectionItem
            text: page.configuration.cableManufacturer
            onTriggered: page.chooseManufacturer()
        },
        ModelItem {
            caption: qsTr("Cable Name"); iconFile: "icon_circle_26x26.png"; iconText: qsTr("CN")
            type: ModelItem.SelectionItem
            disabled: page.cables.cableNameByManufacturerAndFiberTypeModel.length === 0
            text: page.configuration.cableName
            onTriggered: page.select("CABLE_NAME", qsTr("Set cable name"), page.configuration.cableName,
                                     page.cables.cableNameByManufacturerAndFiberTypeModel)
        },
        ModelItem {
            caption: qsTr("Refractive Index"); iconFile: "icon_circle_26x26.png"; iconText: qsTr("RI")
            type: ModelItem.InfoItem
            text: String(page.configuration.refractiveIndex)
        },
        ModelItem {
            caption: qsTr("Connector Type"); iconFile: "icon_circle_26x26.png"; iconText: qsTr("CT")
            type: ModelItem.SelectionItem
            text: page.configuration.connectorType
            onTriggered: page.select("CONNECTOR_TYPE", qsTr("Set connector type"), page.configuration.connectorType,
                                     page.configuration.connectorTypeSelectionModel)
        }
    ]

    dialogs: [
        SingleSelectionInputDialog {
            id: selectionDialog
            onAccepted: {
                if (dialogId === "CABLE_MANUFACTURER")
                    page.configuration.cableManufacturer = String(newValue)
                else if (dialogId === "CABLE_NAME")
                    page.configuration.cableName = String(newValue)
                else if (dialogId === "CONNECTOR_TYPE")
                    page.configuration.connectorType = String(newValue)
            }
            // the manufacturer's notice goes with its dialog, however that closes
            onVisibleChanged: {
                if (!visible && page.manufacturerNoticeShown) {
                    page.manufacturerNoticeShown = false
                    if (ApplicationWindow.notificationPopup)
                        ApplicationWindow.notificationPopup.hide()
                }
            }
        }
    ]

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }
    ListViewControl {
        id: list
        objectName: "cableList"
        anchors.fill: parent
        focus: true
        model: page.items
        delegate: ModelItemDelegate { modelItem: modelData; textFormat: Text.PlainText }
    }
}
