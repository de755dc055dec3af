import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import "Texts.js" as Texts

// One test setup, item by item: every change is written to the process and read back from it.
Page {
    id: root
    objectName: "testConfigurationEditingPage"
    pageId: "main.testconfigurationlist.testconfigurationediting"
    // "Edit Test Configuration" and the selected name; the first generation names only the setup
    titleText: Texts.isFirstGeneration(viewAdapter) ? viewAdapter.selectedTestConfigurationName
               : qsTr("Edit Test Configuration") + (ApplicationWindow.statusBar ? ApplicationWindow.statusBar.titleSeparator : " > ")
                 + viewAdapter.selectedTestConfigurationName
    titleIconFile: "icon_configuration_15x15.png"
    defaultFocusItem: list

    readonly property var config: viewAdapter.selectedTestConfiguration
    readonly property bool isRemote: viewAdapter.deviceType === "Remote"
    property alias list: list
    property alias textDialog: textDialog
    property alias selectionDialog: selectionDialog

    property list<QtObject> measTypes: [
        ModelItem { value: "SM/Remote"; text: qsTr("Single-Mode / Remote Unit"); iconFile: "icon_circle_26x26.png"; iconText: "SM" },
        ModelItem { value: "SM/Loopback"; text: qsTr("Single-Mode / Loopback"); iconFile: "icon_circle_26x26.png"; iconText: "SM" },
        ModelItem { value: "MM/Remote"; text: qsTr("Multi-Mode / Remote Unit"); iconFile: "icon_circle_26x26.png"; iconText: "MM" },
        ModelItem { value: "MM/Loopback"; text: qsTr("Multi-Mode / Loopback"); iconFile: "icon_circle_26x26.png"; iconText: "MM" }
    ]
    property list<QtObject> refMethods: [
        ModelItem { value: "1 Jumper"; text: qsTr("1-cord"); iconFile: "icon_circle_26x26.png"; iconText: "1" },
        ModelItem { value: "2 Jumper"; text: qsTr("2-cord"); iconFile: "icon_circle_26x26.png"; iconText: "2"
                    disabled: root.config.standard.value === "ISO 14763-3" },
        ModelItem { value: "3 Jumper"; text: qsTr("3-cord"); iconFile: "icon_circle_26x26.png"; iconText: "3" }
    ]

    Connections {
        target: viewAdapter
        function onDeviceTypeChanged() {
            if (root.isRemote && root.isDialogOpen)
                root.dialog.reject()
        }
    }

    property list<QtObject> entries: [
        MenuItem {
            caption: qsTr("Description"); iconFile: "icon_circle_26x26.png"; iconText: "D"
            type: ModelItem.EditItem; disabled: root.isRemote
            text: root.config.description.value
            onTriggered: textDialog.open({ "dialogId": "DESCRIPTION", "titleText": qsTr("Enter description"),
                                           "inputHint": qsTr("Type in your description here..."),
                                           "inputText": root.config.description.value })
        },
        MenuItem {
            caption: qsTr("Test Type"); iconFile: "icon_circle_26x26.png"; iconText: "TT"
            type: ModelItem.SelectionItem; disabled: root.isRemote
            text: Texts.textFromValues(root.config.measType.value, root.measTypes)
            onTriggered: selectionDialog.open({ "dialogId": "MEAS_TYPE", "titleText": qsTr("Set test type"),
                                                "value": root.config.measType.value, "selectionModel": root.measTypes })
        },
        MenuItem {
            caption: qsTr("Test Limit"); iconFile: "icon_circle_26x26.png"; iconText: "TL"
            type: ModelItem.DetailItem; disabled: root.isRemote
            text: root.config.standard.value
            onTriggered: ApplicationWindow.pushPage("main.testconfigurationlist.testconfigurationediting.testlimitediting",
                                                    "qrc:/Qml/TestLimitEditingPage.qml", {})
        },
        MenuItem {
            caption: qsTr("Cable & Connector Settings"); iconFile: "icon_circle_26x26.png"; iconText: "CC"
            type: ModelItem.DetailItem; disabled: root.isRemote
            text: root.config.cableManufacturer.value + " - " + root.config.cableName.value
            onTriggered: ApplicationWindow.pushPage("main.testconfigurationlist.testconfigurationediting.cableandconnectorsettings",
                                                    "qrc:/Qml/CableAndConnectorSettingsPage.qml", {})
        },
        MenuItem {
            caption: qsTr("Bidirectional Test"); iconFile: "icon_circle_26x26.png"; iconText: "BI"
            type: ModelItem.SwitchItem; disabled: root.isRemote
            value: root.config.direction.value === "Bi"
            onTriggered: root.config.direction.value = root.config.direction.value === "Bi" ? "Uni" : "Bi"
        },
        MenuItem {
            caption: qsTr("Test Reference Method"); iconFile: "icon_circle_26x26.png"; iconText: "RM"
            type: ModelItem.SelectionItem; disabled: root.isRemote
            text: Texts.textFromValues(root.config.refMethod.value, root.refMethods)
            onTriggered: selectionDialog.open({ "dialogId": "REF_METHOD", "titleText": qsTr("Set test reference method"),
                                                "value": root.config.refMethod.value, "selectionModel": root.refMethods })
        }
    ]

    ListViewControl {
        id: list
        objectName: "editingList"
        anchors.fill: parent
        focus: true
        model: root.entries
        delegate: ModelItemDelegate {}
    }

    dialogs: [
        AlphanumericInputDialog {
            id: textDialog
            onAccepted: if (dialogId === "DESCRIPTION") root.config.description.value = String(newValue)
        },
        SingleSelectionInputDialog {
            id: selectionDialog
            onAccepted: {
                if (dialogId === "MEAS_TYPE")
                    root.config.measType.value = newValue
                else if (dialogId === "REF_METHOD")
                    root.config.refMethod.value = newValue
            }
        }
    ]
}
