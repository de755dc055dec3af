import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import "Texts.js" as Texts

// A new cable: manufacturer, name and fiber type, empty or taken from the cable to copy.
Page {
    id: root
    objectName: "cableAddingPage"
    pageId: "main.cablelist.cableadding"
    titleText: qsTr("Add Cable")
    titleIconFile: "icon_configuration_15x15.png"
    defaultFocusItem: list

    property string manufacturer: ""
    property string name: ""
    property string fiberType: viewAdapter.hasMultiModeOutput ? "MMF" : "SMF"
    readonly property bool isRemote: viewAdapter.deviceType === "Remote"
    property alias list: list
    property alias textDialog: textDialog

    property list<QtObject> fiberTypes: [
        ModelItem { value: "MMF"; text: qsTr("Multi-Mode (MM)"); iconFile: "icon_circle_26x26.png"; iconText: "MM" },
        ModelItem { value: "SMF"; text: qsTr("Single-Mode (SM)"); iconFile: "icon_circle_26x26.png"; iconText: "SM" }
    ]

    function create() {
        if (manufacturer === "" || name === "")
            return
        var ok = viewAdapter.addCable(manufacturer, name, fiberType)
        var shown = Texts.shown(manufacturer + " - " + name)
        if (ApplicationWindow.notificationPopup)
            ApplicationWindow.notificationPopup.show(
                ok ? qsTr("Cable <strong>%1</strong> successfully created.").arg(shown)
                   : qsTr("Cable <strong>%1</strong> couldn't be created.").arg(shown),
                ok ? root.style.notificationPopupBackgroundColor : root.style.colorRedMedium, 3000)
        ApplicationWindow.popPage(root.pageId)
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
            caption: qsTr("Cable Manufacturer"); iconFile: "icon_circle_26x26.png"; iconText: "CM"
            type: ModelItem.EditItem; disabled: root.isRemote
            placeholder: qsTr("New Cable Manufacturer")
            text: root.manufacturer
            onTriggered: textDialog.open({ "dialogId": "MANUFACTURER", "titleText": qsTr("Enter cable manufacturer"),
                                           "inputHint": qsTr("Type in cable manufacturer"), "inputText": root.manufacturer })
        },
        MenuItem {
            caption: qsTr("Cable Name"); iconFile: "icon_circle_26x26.png"; iconText: "CN"
            type: ModelItem.EditItem; disabled: root.isRemote
            placeholder: qsTr("New Cable Name")
            text: root.name
            onTriggered: textDialog.open({ "dialogId": "NAME", "titleText": qsTr("Enter cable name"),
                                           "inputHint": qsTr("Type in cable name"), "inputText": root.name })
        },
        MenuItem {
            caption: qsTr("Fiber Type"); iconFile: "icon_circle_26x26.png"; iconText: "FT"
            type: ModelItem.SelectionItem; disabled: root.isRemote
            text: Texts.textFromValues(root.fiberType, root.fiberTypes)
            onTriggered: selectionDialog.open({ "dialogId": "FIBER_TYPE", "titleText": qsTr("Set fiber type"), "value": root.fiberType,
                                                "selectionModel": root.fiberTypes })
        }
    ]

    ListViewControl {
        id: list
        objectName: "cableAddingList"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: createButton.top }
        focus: true
        model: root.entries
        delegate: ModelItemDelegate {}
        KeyNavigation.down: createButton
    }
    PushButton {
        id: createButton
        objectName: "createCableButton"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 6 }
        text: qsTr("Create Cable")
        width: 140
        isDisabled: root.manufacturer === "" || root.name === ""
        onClicked: if (!isDisabled) root.create()
    }

    dialogs: [
        AlphanumericInputDialog {
            id: textDialog
            onAccepted: {
                if (dialogId === "MANUFACTURER")
                    root.manufacturer = String(newValue)
                else if (dialogId === "NAME")
                    root.name = String(newValue)
            }
        },
        SingleSelectionInputDialog {
            id: selectionDialog
            onAccepted: if (dialogId === "FIBER_TYPE") root.fiberType = newValue
        }
    ]
}
