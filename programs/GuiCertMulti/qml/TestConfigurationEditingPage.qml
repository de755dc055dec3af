import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// One test configuration of the receiver: description, fiber type, test limit, cable and
// connector, reference method and the fibers judged for pass/fail. Every accepted value goes to
// the process, and the rows show what comes back.
Page {
    id: page
    objectName: "testConfigurationEditingPage"
    pageId: "main.testconfigurationlist.edittestconfiguration"
    titleIconFile: "icon_configuration_15x15.png"
    titleText: viewAdapter.selectedTestConfigurationName
    defaultFocusItem: list

    readonly property var configuration: viewAdapter.selectedTestConfiguration
    property string fiberListText: fiberText(configuration.lossEvalSelection)

    property alias list: list
    property alias inputDialog: inputDialog
    property alias selectionDialog: selectionDialog

    function select(dialogId, title, value, model) {
        selectionDialog.open({ "dialogId": dialogId, "titleText": title, "value": value, "selectionModel": model })
    }
    function openPage(leaf, source, properties) {
        ApplicationWindow.pushPage(page.pageId + "." + leaf, source, properties || {})
    }
    // "1,-,3,4": the fiber number of each judged fiber, "-" for one left out
    function fiberText(selection) {
        if (!selection || selection.length === 0)
            return qsTr("No fibers selected")
        var parts = []
        for (var i = 0; i < selection.length; ++i)
            parts.push(selection[i] === true ? String(i + 1) : "-")
        return parts.join(",")
    }
    Connections {
        target: page.configuration
        function onLossEvalSelectionChanged() { page.fiberListText = page.fiberText(page.configuration.lossEvalSelection) }
    }

    property list<ModelItem> fiberTypes: [
        ModelItem { value: "MMF"; text: "Multi-Mode (MM)"; iconFile: "icon_circle_26x26.png"; iconText: "MM" },
        ModelItem { value: "SMF"; text: "Single-Mode (SM)"; iconFile: "icon_circle_26x26.png"; iconText: "SM" }
    ]
    property list<ModelItem> referenceMethods: [
        ModelItem { value: "1-cord"; text: "1-cord"; iconFile: "icon_circle_26x26.png"; iconText: qsTr("TRM") },
        ModelItem { value: "3-cord"; text: "3-cord"; iconFile: "icon_circle_26x26.png"; iconText: qsTr("TRM") }
    ]

    property list<ModelItem> items: [
        ModelItem {
            caption: qsTr("Description"); iconFile: "icon_circle_26x26.png"; iconText: qsTr("D")
            type: ModelItem.EditItem
            placeholder: qsTr("Add description here")
            text: page.configuration.description
            onTriggered: inputDialog.open({ "dialogId": "DESCRIPTION", "titleText": qsTr("Enter description"),
                                            "inputHint": qsTr("Type in your description here..."),
                                            "inputText": page.configuration.description })
        },
        ModelItem {
            caption: qsTr("Fiber/Light Source Type"); iconFile: "icon_circle_26x26.png"; iconText: qsTr("FLT")
            type: ModelItem.SelectionItem
            text: page.configuration.cableFiberType === "MMF" ? "Multi-Mode (MM)" : "Single-Mode (SM)"
            onTriggered: page.select("FIBER_TYPE", qsTr("Set fiber type"), page.configuration.cableFiberType, page.fiberTypes)
        },
        ModelItem {
            caption: qsTr("Test Limit"); iconFile: "icon_circle_26x26.png"; iconText: qsTr("TL")
            type: ModelItem.DetailItem
            text: page.configuration.limitName
            onTriggered: page.openPage("testlimit", "qrc:/Qml/TestLimitEditingPage.qml")
        },
        ModelItem {
            caption: qsTr("Cable & Connector Settings"); iconFile: "icon_circle_26x26.png"; iconText: qsTr("CCS")
            type: ModelItem.DetailItem
            text: page.configuration.cableManufacturer + ", " + page.configuration.cableName
            onTriggered: page.openPage("cableandconnectorsettings", "qrc:/Qml/CableAndConnectorSettingsPage.qml")
        },
        ModelItem {
            caption: qsTr("Test Reference Method"); iconFile: "icon_circle_26x26.png"; iconText: qsTr("TRM")
            type: ModelItem.SelectionItem
            text: page.configuration.referenceMethod === "1-cord" || page.configuration.referenceMethod === "3-cord"
                  ? page.configuration.referenceMethod : ""
            onTriggered: page.select("TEST_REFERENCE_METHOD", qsTr("Set test reference method"),
                                     page.configuration.referenceMethod, page.referenceMethods)
        },
        ModelItem {
            caption: qsTr("Pass/Fail Fiber Selection"); iconFile: "icon_circle_26x26.png"; iconText: qsTr("FS")
            type: ModelItem.EditItem
            text: page.fiberListText
            onTriggered: page.openPage("fiberselection", "qrc:/Qml/FiberSelectionPage.qml",
                                       { "selectionProperty": "lossEvalSelection" })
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
                if (dialogId === "FIBER_TYPE")
                    page.configuration.cableFiberType = String(newValue)
                else if (dialogId === "TEST_REFERENCE_METHOD")
                    page.configuration.referenceMethod = String(newValue)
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
