import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The chosen cable: manufacturer, name and fiber type as they are, its refractive index edited.
Page {
    id: root
    objectName: "cableEditingPage"
    pageId: "main.cablelist.cableediting"
    titleText: qsTr("Edit Cable")
    titleIconFile: "icon_configuration_15x15.png"
    defaultFocusItem: list

    readonly property var cable: viewAdapter.cableManagement.selectedCable
    readonly property bool isRemote: viewAdapter.deviceType === "Remote"
    property alias list: list
    property alias textDialog: textDialog

    Connections {
        target: viewAdapter
        function onDeviceTypeChanged() {
            if (root.isRemote && root.isDialogOpen)
                root.dialog.reject()
        }
    }

    property list<QtObject> entries: [
        MenuItem { caption: qsTr("Cable Manufacturer"); iconFile: "icon_circle_26x26.png"; iconText: "CM"
                   type: ModelItem.InfoItem; text: root.cable.manufacturer },
        MenuItem { caption: qsTr("Cable Name"); iconFile: "icon_circle_26x26.png"; iconText: "CN"
                   type: ModelItem.InfoItem; text: root.cable.name },
        MenuItem { caption: qsTr("Fiber Type"); iconFile: "icon_circle_26x26.png"; iconText: "FT"
                   type: ModelItem.InfoItem; text: root.cable.fiberType },
        MenuItem {
            caption: qsTr("Refractive Index"); iconFile: "icon_circle_26x26.png"; iconText: "RI"
            type: ModelItem.EditItem; disabled: root.isRemote
            text: root.cable.refractiveIndex
            onTriggered: textDialog.open({ "dialogId": "REFRACTIVE_INDEX", "titleText": qsTr("Set refractive index."),
                                           "inputHint": qsTr("Please enter the refractive index."),
                                           "inputText": root.cable.refractiveIndex })
        }
    ]

    ListViewControl {
        id: list
        objectName: "cableEditingList"
        anchors.fill: parent
        focus: true
        model: root.entries
        delegate: ModelItemDelegate {}
    }

    dialogs: [
        AlphanumericInputDialog {
            id: textDialog
            onAccepted: {
                var text = String(newValue).trim()
                // only a finite number goes to the process, which checks its range
                if (text !== "" && isFinite(Number(text)))
                    root.cable.refractiveIndex = text
                else if (ApplicationWindow.notificationPopup)
                    ApplicationWindow.notificationPopup.show(qsTr("Please enter a number."), root.style.colorRedMedium, 3000)
            }
        }
    ]
}
