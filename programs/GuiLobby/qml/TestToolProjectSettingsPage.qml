import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The settings of the edited test-tool project (viewAdapter.selectedProject).
Page {
    id: root
    objectName: "testToolProjectSettingsPage"
    property var adapter: typeof viewAdapter !== "undefined" ? viewAdapter : null
    readonly property var project: adapter ? adapter.selectedProject : null
    titleText: project ? project.name : ""
    titleIconFile: "icon_job-management_15x15.png"
    defaultFocusItem: list

    function valueText(v) { return v === undefined || v === null ? "" : String(v) }
    // Only a whole number is stored, as its digits ("007" stays "007"); anything else keeps the
    // index and says why.
    function setLabelIndex(text) {
        if (/^[0-9]+$/.test(text))
            root.project.labelIdNumber = text
        else if (ApplicationWindow.notificationPopup)
            ApplicationWindow.notificationPopup.show(qsTr("The label index must be a whole number."),
                                                     root.style.colorRedMedium, 3000)
    }

    ModelItem {
        id: nameItem
        caption: qsTr("Name"); iconFile: "icon_circle_26x26.png"; iconText: "N"; type: ModelItem.InfoItem
        text: root.project ? root.valueText(root.project.name) : ""
    }
    ModelItem {
        id: descriptionItem
        caption: qsTr("Description"); iconFile: "icon_circle_26x26.png"; iconText: "D"; type: ModelItem.EditItem
        placeholder: qsTr("Add description here")
        text: root.project ? root.valueText(root.project.description) : ""
        onTriggered: inputDialog.open({ "dialogId": "EDIT_DESCRIPTION", "titleText": qsTr("Edit project description"),
                                        "inputHint": qsTr("Please a project description."), "inputText": text })
    }
    ModelItem {
        id: prefixItem
        caption: qsTr("Label Prefix"); iconFile: "icon_circle_26x26.png"; iconText: "LP"; type: ModelItem.EditItem
        placeholder: qsTr("Set label prefix here")
        text: root.project ? root.valueText(root.project.labelIdPrefix) : ""
        onTriggered: inputDialog.open({ "dialogId": "EDIT_LABEL_PREFIX", "titleText": qsTr("Set label prefix"),
                                        "inputHint": qsTr("Please enter the label prefix."), "inputText": text })
    }
    ModelItem {
        id: indexItem
        caption: qsTr("Label Index"); iconFile: "icon_circle_26x26.png"; iconText: "LI"; type: ModelItem.EditItem
        text: root.project ? root.valueText(root.project.labelIdNumber) : ""
        onTriggered: inputDialog.open({ "dialogId": "EDIT_LABEL_INDEX", "titleText": qsTr("Set label index"),
                                        "inputHint": qsTr("Please enter the label index."), "inputText": text })
    }
    ModelItem {
        id: autoIncrementItem
        caption: qsTr("Auto Increment Label Index"); iconFile: "icon_circle_26x26.png"; iconText: "AIL"
        type: ModelItem.SwitchItem
        value: root.project ? root.project.labelIdAutoIncrement === true : false
        onTriggered: if (root.project) root.project.labelIdAutoIncrement = !root.project.labelIdAutoIncrement
    }

    ListViewControl {
        id: list
        objectName: "projectSettingsList"
        anchors.fill: parent
        focus: true
        model: [nameItem, descriptionItem, prefixItem, indexItem, autoIncrementItem]
        delegate: ModelItemDelegate { }
    }
    dialogs: [
        AlphanumericInputDialog {
            id: inputDialog
            onAccepted: {
                if (!root.project)
                    return
                if (dialogId === "EDIT_DESCRIPTION")
                    root.project.description = newValue
                else if (dialogId === "EDIT_LABEL_PREFIX")
                    root.project.labelIdPrefix = newValue
                else if (dialogId === "EDIT_LABEL_INDEX")
                    root.setLabelIndex(String(newValue).trim())
            }
        }
    ]
}
