import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// Measurement mode and peak hold.
Page {
    id: page
    pageId: "main.measurementsettings"
    titleIconFile: "icon_configuration_15x15.png"
    titleText: qsTr("Device Settings")
    defaultFocusItem: list

    property alias list: list
    property alias selectionDialog: selectionDialog

    function modeText(mode) {
        for (var i = 0; i < modeItems.length; ++i)
            if (modeItems[i].value === mode)
                return modeItems[i].text
        return mode
    }

    property list<ModelItem> modeItems: [
        ModelItem { value: "Absolute"; text: qsTr("Absolute"); iconText: "A"; iconFile: "icon_circle_26x26.png" },
        ModelItem { value: "Relative"; text: qsTr("Relative"); iconText: "R"; iconFile: "icon_circle_26x26.png" },
        ModelItem { value: "PassFail"; text: qsTr("Pass / Fail"); iconText: "PF"; iconFile: "icon_circle_26x26.png" }
    ]

    property list<ModelItem> items: [
        ModelItem {
            caption: qsTr("Measurement Mode")
            iconFile: "icon_circle_26x26.png"
            iconText: "MM"
            type: ModelItem.SelectionItem
            text: page.modeText(viewAdapter.measurementMode)
            onTriggered: page.trigger(0)
        },
        ModelItem {
            caption: qsTr("Peak Hold")
            iconFile: "icon_circle_26x26.png"
            iconText: "PH"
            type: ModelItem.SwitchItem
            value: viewAdapter.peakHoldEnabled
            onTriggered: page.trigger(1)
        }
    ]

    function trigger(row) {
        if (row === 0)
            selectionDialog.open({ "dialogId": "MEASUREMENT_MODE", "titleText": qsTr("Set measurement mode"),
                                   "value": viewAdapter.measurementMode, "selectionModel": page.modeItems })
        else if (row === 1)
            viewAdapter.peakHoldEnabled = !viewAdapter.peakHoldEnabled
    }

    dialogs: [
        SingleSelectionInputDialog {
            id: selectionDialog
            onAccepted: if (dialogId === "MEASUREMENT_MODE") viewAdapter.measurementMode = newValue
        }
    ]

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }

    ListViewControl {
        id: list
        objectName: "settingsList"
        anchors.fill: parent
        model: page.items
        delegate: ModelItemDelegate {
            modelItem: modelData
        }
    }
}
