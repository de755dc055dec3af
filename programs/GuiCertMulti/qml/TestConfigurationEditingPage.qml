import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// One test configuration of the receiver: description, fiber type, test limit, expected
// polarity, reference method and cable. Choices come from the process's allowed values.
Page {
    id: page
    pageId: "main.testconfigurationlist.testconfigurationediting"
    titleIconFile: "icon_configuration_15x15.png"
    titleText: viewAdapter.selectedTestConfigurationName
    defaultFocusItem: list

    readonly property var configuration: viewAdapter.selectedTestConfiguration
    readonly property var cables: viewAdapter.cableManagement

    property alias list: list
    property alias inputDialog: inputDialog
    property alias selectionDialog: selectionDialog

    function select(dialogId, title, value, model) {
        selectionDialog.open({ "dialogId": dialogId, "titleText": title, "value": value, "selectionModel": model })
    }
    function selectionText() {
        var selection = configuration.lossEvalSelection
        var parts = []
        for (var i = 0; i < selection.length; ++i)
            if (selection[i] === true)
                parts.push(String(i + 1))
        return parts.length > 0 ? parts.join(",") : qsTr("No fibers selected")
    }

    property list<ModelItem> fiberTypes: [
        ModelItem { value: "MMF"; text: qsTr("Multimode (MMF)"); iconFile: "icon_circle_26x26.png"; iconText: "MM" },
        ModelItem { value: "SMF"; text: qsTr("Singlemode (SMF)"); iconFile: "icon_circle_26x26.png"; iconText: "SM" }
    ]
    property list<ModelItem> referenceMethods: [
        ModelItem { value: "1-cord"; text: qsTr("1 cord"); iconFile: "icon_circle_26x26.png"; iconText: "1" },
        ModelItem { value: "3-cord"; text: qsTr("3 cords"); iconFile: "icon_circle_26x26.png"; iconText: "3" }
    ]

    property list<ModelItem> items: [
        ModelItem {
            caption: qsTr("Description"); iconFile: "icon_circle_26x26.png"; iconText: "D"
            type: ModelItem.EditItem
            placeholder: qsTr("Add description here")
            text: page.configuration.description
            onTriggered: inputDialog.open({ "dialogId": "DESCRIPTION", "titleText": qsTr("Enter description"),
                                            "inputHint": qsTr("Type in your description here..."),
                                            "inputText": page.configuration.description })
        },
        ModelItem {
            caption: qsTr("Fiber Type"); iconFile: "icon_circle_26x26.png"; iconText: "FT"
            type: ModelItem.DetailItem
            text: page.configuration.cableFiberType
            onTriggered: page.select("FIBER_TYPE", qsTr("Fiber Type"), page.configuration.cableFiberType, page.fiberTypes)
        },
        ModelItem {
            caption: qsTr("Test Limit"); iconFile: "icon_circle_26x26.png"; iconText: "TL"
            type: ModelItem.DetailItem
            text: page.configuration.limitName
            onTriggered: page.select("LIMIT_NAME", qsTr("Test Limit"), page.configuration.limitName,
                                     page.configuration.limitNameSelectionModel)
        },
        ModelItem {
            caption: qsTr("Expected Polarity"); iconFile: "icon_circle_26x26.png"; iconText: "EP"
            type: ModelItem.DetailItem
            text: page.configuration.expectedPolarity
            onTriggered: page.select("EXPECTED_POLARITY", qsTr("Expected Polarity"), page.configuration.expectedPolarity,
                                     page.configuration.expectedPolaritySelectionModel)
        },
        ModelItem {
            caption: qsTr("Reference Method"); iconFile: "icon_circle_26x26.png"; iconText: "RM"
            type: ModelItem.DetailItem
            text: page.configuration.referenceMethod
            onTriggered: page.select("REFERENCE_METHOD", qsTr("Reference Method"), page.configuration.referenceMethod,
                                     page.referenceMethods)
        },
        ModelItem {
            caption: qsTr("Cable Manufacturer"); iconFile: "icon_circle_26x26.png"; iconText: "CM"
            type: ModelItem.DetailItem
            text: page.configuration.cableManufacturer
            onTriggered: page.select("CABLE_MANUFACTURER", qsTr("Cable Manufacturer"), page.configuration.cableManufacturer,
                                     page.cables.cableManufacturerByFiberTypeModel)
        },
        ModelItem {
            caption: qsTr("Cable"); iconFile: "icon_circle_26x26.png"; iconText: "CN"
            type: ModelItem.DetailItem
            text: page.configuration.cableName
            onTriggered: page.select("CABLE_NAME", qsTr("Cable"), page.configuration.cableName,
                                     page.cables.cableNameByManufacturerAndFiberTypeModel)
        },
        ModelItem {
            caption: qsTr("Length Limit"); iconFile: "icon_circle_26x26.png"; iconText: "LL"
            type: ModelItem.DetailItem
            text: page.configuration.lengthLimit.toFixed(1) + " m"
        },
        ModelItem {
            caption: qsTr("Loss Fiber Selection"); iconFile: "icon_circle_26x26.png"; iconText: "FS"
            type: ModelItem.DetailItem
            text: page.selectionText()
        }
    ]

    dialogs: [
        AlphanumericInputDialog {
            id: inputDialog
            onAccepted: if (dialogId === "DESCRIPTION") page.configuration.description = String(newValue)
        },
        SingleSelectionInputDialog {
            id: selectionDialog
            onAccepted: {
                var value = String(newValue)
                if (dialogId === "FIBER_TYPE")
                    page.configuration.cableFiberType = value
                else if (dialogId === "LIMIT_NAME")
                    page.configuration.limitName = value
                else if (dialogId === "EXPECTED_POLARITY")
                    page.configuration.expectedPolarity = value
                else if (dialogId === "REFERENCE_METHOD")
                    page.configuration.referenceMethod = value
                else if (dialogId === "CABLE_MANUFACTURER")
                    page.configuration.cableManufacturer = value
                else if (dialogId === "CABLE_NAME")
                    page.configuration.cableName = value
            }
        }
    ]

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }

    ListViewControl {
        id: list
        objectName: "editingList"
        anchors.fill: parent
        model: page.items
        delegate: ModelItemDelegate { modelItem: modelData; textFormat: Text.PlainText }
    }
}
