import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import "Texts.js" as Texts

// The standard of the selected test setup and the limits it is judged by.
Page {
    id: root
    objectName: "testLimitEditingPage"
    pageId: "main.testconfigurationlist.testconfigurationediting.testlimitediting"
    titleText: qsTr("Limits")
    titleIconFile: "icon_configuration_15x15.png"
    defaultFocusItem: list

    readonly property var config: viewAdapter.selectedTestConfiguration
    readonly property bool isRemote: viewAdapter.deviceType === "Remote"
    readonly property bool linkValidation: config.standard.value === "Link Validation"
    property alias list: list
    property alias numberDialog: numberDialog

    property list<QtObject> standards: [
        ModelItem { value: "Link Validation"; text: "Link Validation"; iconFile: "icon_circle_26x26.png"; iconText: "LV" },
        ModelItem { value: "ISO 11801"; text: "ISO 11801"; iconFile: "icon_circle_26x26.png"; iconText: "ISO" },
        ModelItem { value: "ISO 14763-3"; text: "ISO 14763-3"; iconFile: "icon_circle_26x26.png"; iconText: "ISO" },
        ModelItem { value: "TIA 568.3"; text: "TIA 568.3"; iconFile: "icon_circle_26x26.png"; iconText: "TIA" },
        ModelItem { value: "TIA-568-C.3"; text: "TIA-568-C.3"; iconFile: "icon_circle_26x26.png"; iconText: "TIA" },
        ModelItem { value: "TIA-568.3-D"; text: "TIA-568.3-D"; iconFile: "icon_circle_26x26.png"; iconText: "TIA" },
        ModelItem { value: "TIA-568.3-D-1"; text: "TIA-568.3-D-1"; iconFile: "icon_circle_26x26.png"; iconText: "TIA"
                    visible: root.firstGeneration }
    ]
    readonly property bool firstGeneration: Texts.isFirstGeneration(viewAdapter)
    readonly property var shownStandards: {
        var shown = []
        for (var i = 0; i < standards.length; ++i)
            if (standards[i].visible)
                shown.push(standards[i])
        return shown
    }
    // the reference grade is offered by the standards that know it
    readonly property bool referenceGradeAllowed: ["TIA-568.3-D", "TIA-568.3-D-1", "ISO 14763-3"]
                                                  .indexOf(config.standard.value) >= 0
    property list<QtObject> grades: [
        ModelItem { value: "Standard"; text: qsTr("Standard Grade"); iconFile: "icon_circle_26x26.png"; iconText: "SG" },
        ModelItem { value: "Reference"; text: qsTr("Reference Grade"); iconFile: "icon_circle_26x26.png"; iconText: "RG"
                    disabled: !root.referenceGradeAllowed }
    ]

    readonly property var hints: ({
        "lengthLimit": qsTr("Please enter maximum allowable length."),
        "userLossLimitWlen1": qsTr("Please enter maximum allowable loss."),
        "userLossLimitWlen2": qsTr("Please enter maximum allowable loss."),
        "connectorNumb": qsTr("Please enter number of connections in link under test."),
        "connectorLoss": qsTr("Please enter loss per connection."),
        "spliceNumb": qsTr("Please enter number of splices in link under test."),
        "spliceLoss": qsTr("Please enter loss per splice."),
        "cableLossWlen1": qsTr("Please enter fiber loss per km."),
        "cableLossWlen2": qsTr("Please enter fiber loss per km.")
    })
    function editNumber(key, title, value) {
        numberDialog.valueKey = key
        numberDialog.open({ "dialogId": "NUMBER", "titleText": title, "inputHint": hints[key], "inputText": String(value) })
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
            caption: qsTr("Test Limit"); iconFile: "icon_circle_26x26.png"; iconText: "TL"
            type: ModelItem.SelectionItem; disabled: root.isRemote
            text: root.config.standard.value
            onTriggered: selectionDialog.open({ "dialogId": "STANDARD", "titleText": qsTr("Set test limit"),
                                                "value": root.config.standard.value, "selectionModel": root.shownStandards })
        },
        MenuItem {
            caption: qsTr("Reference Connector Grade"); iconFile: "icon_circle_26x26.png"; iconText: "LC"
            type: ModelItem.SelectionItem; disabled: root.isRemote; visible: root.firstGeneration
            text: root.firstGeneration ? Texts.textFromValues(root.config.referenceConnectorGrade.value, root.grades) : ""
            onTriggered: selectionDialog.open({ "dialogId": "REFERENCE_CONNECTOR_GRADE",
                                                "titleText": qsTr("Set reference connector grade"),
                                                "value": root.config.referenceConnectorGrade.value,
                                                "selectionModel": root.grades })
        },
        MenuItem {
            section: qsTr("Limit Settings")
            caption: qsTr("Length Limit") + " (" + viewAdapter.lengthUnit + ")"; iconFile: "icon_circle_26x26.png"; iconText: "LL"
            type: ModelItem.EditItem; disabled: root.isRemote
            text: Texts.fixed(root.config.lengthLimit.value, 1)
            onTriggered: root.editNumber("lengthLimit", qsTr("Set length limit."), text)
        },
        MenuItem {
            caption: qsTr("Link Loss Limit @ ") + viewAdapter.wavelength1 + " nm (dB)"; iconFile: "icon_circle_26x26.png"; iconText: "LL1"
            type: ModelItem.EditItem; disabled: root.isRemote; visible: root.linkValidation
            text: Texts.fixed(root.config.userLossLimitWlen1.value, 2)
            onTriggered: root.editNumber("userLossLimitWlen1", qsTr("Set link loss limit for %1 nm").arg(viewAdapter.wavelength1), text)
        },
        MenuItem {
            caption: qsTr("Link Loss Limit @ ") + viewAdapter.wavelength2 + " nm (dB)"; iconFile: "icon_circle_26x26.png"; iconText: "LL2"
            type: ModelItem.EditItem; disabled: root.isRemote; visible: root.linkValidation
            text: Texts.fixed(root.config.userLossLimitWlen2.value, 2)
            onTriggered: root.editNumber("userLossLimitWlen2", qsTr("Set link loss limit for %1 nm").arg(viewAdapter.wavelength2), text)
        },
        MenuItem {
            caption: qsTr("Number of Connections"); iconFile: "icon_circle_26x26.png"; iconText: "NC"
            type: ModelItem.EditItem; disabled: root.isRemote; visible: !root.linkValidation
            text: String(root.config.connectorNumb.value)
            onTriggered: root.editNumber("connectorNumb", qsTr("Set number of connections"), text)
        },
        MenuItem {
            caption: qsTr("Loss per Connection (dB)"); iconFile: "icon_circle_26x26.png"; iconText: "LC"
            type: ModelItem.EditItem; disabled: root.isRemote; visible: !root.linkValidation
            text: Texts.fixed(root.config.connectorLoss.value, 2)
            onTriggered: root.editNumber("connectorLoss", qsTr("Set loss per connection"), text)
        },
        MenuItem {
            caption: qsTr("Number of Splices"); iconFile: "icon_circle_26x26.png"; iconText: "NS"
            type: ModelItem.EditItem; disabled: root.isRemote; visible: !root.linkValidation
            text: String(root.config.spliceNumb.value)
            onTriggered: root.editNumber("spliceNumb", qsTr("Set number of splices"), text)
        },
        MenuItem {
            caption: qsTr("Loss per Splice (dB)"); iconFile: "icon_circle_26x26.png"; iconText: "LS"
            type: ModelItem.EditItem; disabled: root.isRemote; visible: !root.linkValidation
            text: Texts.fixed(root.config.spliceLoss.value, 2)
            onTriggered: root.editNumber("spliceLoss", qsTr("Set loss per splice"), text)
        },
        MenuItem {
            caption: qsTr("Fiber Loss @ ") + viewAdapter.wavelength1 + " nm (dB/km)"; iconFile: "icon_circle_26x26.png"; iconText: "FL1"
            type: ModelItem.EditItem; disabled: root.isRemote; visible: !root.linkValidation
            text: Texts.fixed(root.config.cableLossWlen1.value, 2)
            onTriggered: root.editNumber("cableLossWlen1", qsTr("Set fiber loss per km at %1 nm").arg(viewAdapter.wavelength1), text)
        },
        MenuItem {
            caption: qsTr("Fiber Loss @ ") + viewAdapter.wavelength2 + " nm (dB/km)"; iconFile: "icon_circle_26x26.png"; iconText: "FL2"
            type: ModelItem.EditItem; disabled: root.isRemote; visible: !root.linkValidation
            text: Texts.fixed(root.config.cableLossWlen2.value, 2)
            onTriggered: root.editNumber("cableLossWlen2", qsTr("Set fiber loss per km at %1 nm").arg(viewAdapter.wavelength2), text)
        }
    ]
    readonly property var shownEntries: {
        var shown = []
        for (var i = 0; i < entries.length; ++i)
            if (entries[i].visible)
                shown.push(entries[i])
        return shown
    }

    ListViewControl {
        id: list
        objectName: "limitList"
        anchors.fill: parent
        focus: true
        model: root.shownEntries
        delegate: ModelItemDelegate {}
    }

    dialogs: [
        SingleSelectionInputDialog {
            id: selectionDialog
            onAccepted: {
                if (dialogId === "STANDARD")
                    root.config.standard.value = newValue
                else if (dialogId === "REFERENCE_CONNECTOR_GRADE")
                    root.config.referenceConnectorGrade.value = newValue
            }
        },
        AlphanumericInputDialog {
            id: numberDialog
            property string valueKey: ""
            onAccepted: {
                var text = String(newValue).trim()
                var number = Number(text)
                // a text that is no finite number is not sent; the process refuses what is out of range
                if (text === "" || !isFinite(number)) {
                    if (ApplicationWindow.notificationPopup)
                        ApplicationWindow.notificationPopup.show(qsTr("Please enter a number."), root.style.colorRedMedium, 3000)
                    return
                }
                root.config[valueKey].value = number
            }
        }
    ]
}
