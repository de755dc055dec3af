import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// One test configuration: its description, limits and fiber selection.
Page {
    id: page
    pageId: "main.testconfigurationlist.testconfigurationediting"
    titleIconFile: "icon_configuration_15x15.png"
    titleText: viewAdapter.selectedTestConfigurationName
    defaultFocusItem: list

    readonly property var configuration: viewAdapter.selectedTestConfiguration
    property string selectionText: selectionSummary()

    property alias list: list
    property alias inputDialog: inputDialog

    function selectionSummary() {
        var selection = configuration.evalSelection
        var parts = []
        var any = false
        for (var i = 0; i < selection.length; ++i) {
            parts.push(selection[i] === true ? String(i + 1) : "-")
            any = any || selection[i] === true
        }
        return any ? parts.join(",") : qsTr("No fibers selected")
    }
    function limitsText() {
        var parts = []
        for (var n = 1; n <= 4; ++n)
            parts.push(page.configuration["powerLimitWlen" + n].value.toFixed(1))
        return parts.join(", ")
    }

    Connections {
        target: page.configuration
        function onEvalSelectionChanged() { page.selectionText = page.selectionSummary() }
    }

    property list<ModelItem> items: [
        ModelItem {
            caption: qsTr("Description")
            iconFile: "icon_circle_26x26.png"
            iconText: "D"
            type: ModelItem.EditItem
            placeholder: qsTr("Add description here")
            text: page.configuration.description.value
            onTriggered: inputDialog.open({ "dialogId": "DESCRIPTION", "titleText": qsTr("Enter description"),
                                            "inputHint": qsTr("Type in your description here..."),
                                            "inputText": page.configuration.description.value })
        },
        ModelItem {
            caption: qsTr("Test Limit")
            iconFile: "icon_circle_26x26.png"
            iconText: "TL"
            type: ModelItem.DetailItem
            text: page.limitsText()
            onTriggered: ApplicationWindow.pushPage("main.testconfigurationlist.testconfigurationediting.testlimitediting",
                                                    "qrc:/Qml/TestLimitEditingPage.qml", {})
        },
        ModelItem {
            caption: qsTr("Pass/Fail Fiber Selection")
            iconFile: "icon_circle_26x26.png"
            iconText: "FS"
            type: ModelItem.DetailItem
            text: page.selectionText
            onTriggered: ApplicationWindow.pushPage("main.testconfigurationlist.edittestconfiguration.fiberselection",
                                                    "qrc:/Qml/FiberSelectionPage.qml", {})
        }
    ]

    dialogs: [
        AlphanumericInputDialog {
            id: inputDialog
            onAccepted: if (dialogId === "DESCRIPTION") page.configuration.description.value = String(newValue)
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
