import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The test limit of the configuration being edited and its values: the length and maximum
// losses of an application limit (editable for "Link Validation" only), the connections,
// splices and fiber loss coefficients of a cabling limit (the losses fixed by a "Tsrn" limit).
Page {
    id: page
    objectName: "testLimitEditingPage"
    pageId: "main.testconfigurationlist.edittestconfiguration.testlimit"
    titleIconFile: "icon_configuration_15x15.png"
    titleText: qsTr("Test Limit")
    defaultFocusItem: list

    readonly property var configuration: viewAdapter.selectedTestConfiguration
    readonly property string category: configuration.limitCategory
    readonly property bool linkValidation: configuration.limitName === "Link Validation"
    readonly property bool tsrn: configuration.limitType === "Tsrn"
    readonly property string wavelength1: configuration.cableFiberType === "SMF" ? "1310" : "850"
    readonly property string wavelength2: configuration.cableFiberType === "SMF" ? "1550" : "1300"
    readonly property bool feet: viewAdapter.lengthUnit === "ft"

    property alias list: list
    property alias inputDialog: inputDialog
    property alias selectionDialog: selectionDialog

    function lengthShown() {
        var metres = Number(configuration.lengthLimit)
        return (feet ? metres * 3.28084 : metres).toFixed(1)
    }
    // The number typed, or NaN for a text that is no finite number.
    function numberOf(text) {
        var trimmed = String(text).trim()
        var number = Number(trimmed)
        return trimmed !== "" && isFinite(number) ? number : NaN
    }
    function edit(dialogId, title, hint, value) {
        inputDialog.open({ "dialogId": dialogId, "titleText": title, "inputHint": hint, "inputText": String(value) })
    }
    // Writes an entered value; a text that is no number is not sent.
    function write(dialogId, text) {
        var number = numberOf(text)
        if (isNaN(number)) {
            if (ApplicationWindow.notificationPopup)
                ApplicationWindow.notificationPopup.show(qsTr("Please enter a number."), page.style.colorRedMedium, 3000)
            return false
        }
        switch (dialogId) {
        case "LENGTH_LIMIT":
            // metres cut to one decimal; a limit typed in feet keeps two, so that it reads back
            // as typed (300 ft are 91.44 m; 91.4 m would read 299.9 ft)
            configuration.lengthLimit = feet ? Math.round(number / 3.28084 * 100) / 100 : Math.trunc(number * 10) / 10
            break
        case "LOSS_LIMIT_1": configuration.lossLimitWlen1 = number; break
        case "LOSS_LIMIT_2": configuration.lossLimitWlen2 = number; break
        case "NUMBER_OF_CONNECTIONS": configuration.connectorNumb = number; break
        case "CONNECTION_LOSS": configuration.connectorLoss = number; break
        case "NUMBER_OF_SPLICES": configuration.spliceNumb = number; break
        case "SPLICE_LOSS": configuration.spliceLoss = number; break
        case "FIBER_LOSS_COEFF_1": configuration.cableLossWlen1 = number; break
        case "FIBER_LOSS_COEFF_2": configuration.cableLossWlen2 = number; break
        default: return false
        }
        return true
    }

    property list<ModelItem> entries: [
        ModelItem {
            caption: qsTr("Test Limit"); iconFile: "icon_circle_26x26.png"; iconText: qsTr("TL")
            type: ModelItem.SelectionItem
            text: page.configuration.limitName
            onTriggered: selectionDialog.open({ "dialogId": "LIMIT_NAME", "titleText": qsTr("Set test limit"),
                                                "value": page.configuration.limitName,
                                                "selectionModel": page.configuration.limitNameSelectionModel })
        },
        ModelItem {
            section: qsTr("Limit Settings")
            caption: qsTr("Expected Polarity"); iconFile: "icon_circle_26x26.png"; iconText: qsTr("EP")
            type: ModelItem.SelectionItem
            text: page.configuration.expectedPolarity
            onTriggered: selectionDialog.open({ "dialogId": "EXPECTED_POLARITY", "titleText": qsTr("Set expected polarity"),
                                                "value": page.configuration.expectedPolarity,
                                                "selectionModel": page.configuration.expectedPolaritySelectionModel })
        },
        ModelItem {
            section: qsTr("Limit Settings")
            caption: qsTr("Length [") + viewAdapter.lengthUnit + "]"; iconFile: "icon_circle_26x26.png"; iconText: qsTr("L")
            type: ModelItem.EditItem
            disabled: !page.linkValidation
            text: page.lengthShown()
            onTriggered: page.edit("LENGTH_LIMIT", qsTr("Set length limit in [") + viewAdapter.lengthUnit + "]",
                                   qsTr("Please enter maximum allowable length."), page.lengthShown())
        },
        ModelItem {
            section: qsTr("Limit Settings")
            caption: qsTr("Max. Loss @ ") + page.wavelength1 + "nm [dB]"; iconFile: "icon_circle_26x26.png"; iconText: qsTr("ML1")
            type: ModelItem.EditItem
            visible: page.category === "Application"
            disabled: !page.linkValidation
            text: String(page.configuration.lossLimitWlen1)
            onTriggered: page.edit("LOSS_LIMIT_1", qsTr("Set loss limit for ") + page.wavelength1 + "nm",
                                   qsTr("Please enter maximum allowable loss."), page.configuration.lossLimitWlen1)
        },
        ModelItem {
            section: qsTr("Limit Settings")
            caption: qsTr("Max. Loss @ ") + page.wavelength2 + "nm [dB]"; iconFile: "icon_circle_26x26.png"; iconText: qsTr("ML2")
            type: ModelItem.EditItem
            visible: page.category === "Application"
            disabled: !page.linkValidation
            text: String(page.configuration.lossLimitWlen2)
            onTriggered: page.edit("LOSS_LIMIT_2", qsTr("Set loss limit for ") + page.wavelength2 + "nm",
                                   qsTr("Please enter maximum allowable loss."), page.configuration.lossLimitWlen2)
        },
        ModelItem {
            section: qsTr("Limit Settings")
            caption: qsTr("Number Of Connections"); iconFile: "icon_circle_26x26.png"; iconText: qsTr("NOC")
            type: ModelItem.EditItem
            visible: page.category === "Cabling"
            text: String(page.configuration.connectorNumb)
            onTriggered: page.edit("NUMBER_OF_CONNECTIONS", qsTr("Set number of connections"),
                                   qsTr("Please enter number of connections in link under test."), page.configuration.connectorNumb)
        },
        ModelItem {
            section: qsTr("Limit Settings")
            caption: qsTr("Loss Per Connection [dB]"); iconFile: "icon_circle_26x26.png"; iconText: qsTr("LPC")
            type: ModelItem.EditItem
            visible: page.category === "Cabling"
            disabled: page.tsrn
            text: String(page.configuration.connectorLoss)
            onTriggered: page.edit("CONNECTION_LOSS", qsTr("Set loss per connection"),
                                   qsTr("Please enter loss per connection."), page.configuration.connectorLoss)
        },
        ModelItem {
            section: qsTr("Limit Settings")
            caption: qsTr("Number Of Splices"); iconFile: "icon_circle_26x26.png"; iconText: qsTr("NOS")
            type: ModelItem.EditItem
            visible: page.category === "Cabling"
            text: String(page.configuration.spliceNumb)
            onTriggered: page.edit("NUMBER_OF_SPLICES", qsTr("Set number of splices"),
                                   qsTr("Please enter number of splices in link under test."), page.configuration.spliceNumb)
        },
        ModelItem {
            section: qsTr("Limit Settings")
            caption: qsTr("Loss Per Splice [dB]"); iconFile: "icon_circle_26x26.png"; iconText: qsTr("LPS")
            type: ModelItem.EditItem
            visible: page.category === "Cabling"
            disabled: page.tsrn
            text: String(page.configuration.spliceLoss)
            onTriggered: page.edit("SPLICE_LOSS", qsTr("Set loss per splice"),
                                   qsTr("Please enter loss per splice."), page.configuration.spliceLoss)
        },
        ModelItem {
            section: qsTr("Limit Settings")
            caption: qsTr("Fiber Loss Coeff. @ ") + page.wavelength1 + "nm [dB/km]"; iconFile: "icon_circle_26x26.png"; iconText: qsTr("FL1")
            type: ModelItem.EditItem
            visible: page.category === "Cabling"
            disabled: page.tsrn
            text: String(page.configuration.cableLossWlen1)
            onTriggered: page.edit("FIBER_LOSS_COEFF_1", qsTr("Set fiber loss coefficient for ") + page.wavelength1 + "nm",
                                   qsTr("Please enter fiber loss coefficient."), page.configuration.cableLossWlen1)
        },
        ModelItem {
            section: qsTr("Limit Settings")
            caption: qsTr("Fiber Loss Coeff. @ ") + page.wavelength2 + "nm [dB/km]"; iconFile: "icon_circle_26x26.png"; iconText: qsTr("FL2")
            type: ModelItem.EditItem
            visible: page.category === "Cabling"
            disabled: page.tsrn
            text: String(page.configuration.cableLossWlen2)
            onTriggered: page.edit("FIBER_LOSS_COEFF_2", qsTr("Set fiber loss coefficient for ") + page.wavelength2 + "nm",
                                   qsTr("Please enter fiber loss coefficient."), page.configuration.cableLossWlen2)
        }
    ]
    readonly property var shownEntries: {
        var shown = []
        for (var i = 0; i < entries.length; ++i)
            if (entries[i].visible)
                shown.push(entries[i])
        return shown
    }

    dialogs: [
        AlphanumericInputDialog {
            id: inputDialog
            onAccepted: page.write(dialogId, newValue)
        },
        SingleSelectionInputDialog {
            id: selectionDialog
            onAccepted: {
                if (dialogId === "LIMIT_NAME")
                    page.configuration.limitName = String(newValue)
                else if (dialogId === "EXPECTED_POLARITY")
                    page.configuration.expectedPolarity = String(newValue)
            }
        }
    ]

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }
    ListViewControl {
        id: list
        objectName: "limitList"
        anchors.fill: parent
        focus: true
        // every entry (a hidden one takes no room), so that the list's sections come from the entries
        model: page.entries
        section.property: "section"
        section.delegate: SectionDelegate { text: section }
        delegate: ModelItemDelegate { modelItem: modelData; textFormat: Text.PlainText }
    }
}
