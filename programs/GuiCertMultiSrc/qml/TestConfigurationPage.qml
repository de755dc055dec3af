import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The configuration the partner made active, item by item, read-only: any item tells where to
// edit it. Names and texts are shown as written.
Page {
    id: page
    objectName: "testConfigurationPage"
    pageId: "main.testconfiguration"
    titleText: qsTr("Active Test Configuration")
    titleIconFile: "icon_configuration_15x15.png"

    readonly property var configuration: viewAdapter.activeTestConfiguration
    property string selectionText: fiberSelectionText(configuration.lossEvalSelection)

    // the fiber number of every selected fiber, "-" for the others
    function fiberSelectionText(selection) {
        if (!selection || selection.length === 0)
            return qsTr("No fibers selected")
        var parts = []
        for (var i = 0; i < selection.length; ++i)
            parts.push(selection[i] ? String(i + 1) : "-")
        return parts.join(",")
    }
    function editNotice() {
        if (ApplicationWindow.notificationPopup)
            ApplicationWindow.notificationPopup.show(
                qsTr("Please edit test configurations on the connected <strong>QPM</strong> instrument."),
                page.style.colorBlueMedium, 3000)
    }
    Connections {
        target: page.configuration
        function onLossEvalSelectionChanged() {
            page.selectionText = page.fiberSelectionText(page.configuration.lossEvalSelection)
        }
    }

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }
    // one information item per entry: icon text, caption, text
    readonly property var rows: [
        ["N", qsTr("Name"), viewAdapter.activeTestConfigurationName],
        ["D", qsTr("Description"), configuration.description],
        ["FLT", qsTr("Fiber/Light Source Type"), configuration.cableFiberType === "MMF" ? "Multi-Mode (MM)" : "Single-Mode (SM)"],
        ["TL", qsTr("Test Limit"), configuration.limitName],
        ["CCS", qsTr("Cable & Connector Settings"),
         configuration.cableManufacturer + ", " + configuration.cableName + ", " + "RI = " + configuration.refractiveIndex],
        ["TRM", qsTr("Test Reference Method"), configuration.referenceMethod],
        ["FS", qsTr("Pass/Fail Fiber Selection"), selectionText]
    ]
    Instantiator {
        id: items
        model: 7
        ModelItem {
            iconFile: "icon_circle_26x26.png"
            iconText: page.rows[index][0]
            type: ModelItem.InfoItem
            caption: page.rows[index][1]
            text: page.rows[index][2]
            placeholder: index === 1 ? qsTr("Add description here") : ""
            onTriggered: page.editNotice()
        }
    }
    ListViewControl {
        id: list
        objectName: "configurationList"
        anchors.fill: parent
        visible: viewAdapter.hasActiveTestConfiguration
        focus: true
        model: {
            var all = []
            for (var i = 0; i < items.count; ++i)
                all.push(items.objectAt(i))
            return all
        }
        delegate: ModelItemDelegate { modelItem: modelData; textBold: false; textFormat: Text.PlainText }
    }
    EmptyStateIndicator {
        objectName: "emptyState"
        anchors.fill: parent
        visible: !viewAdapter.hasActiveTestConfiguration
        messageText: qsTr("No Active Test Configuration")
        descriptionText: qsTr("Connect with another instrument.")
    }
}
