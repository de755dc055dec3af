import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import "Texts.js" as Texts

// The cable list of the process: a row opens its editing page; add, copy and remove.
Page {
    id: root
    objectName: "cableListPage"
    pageId: "main.cablelist"
    titleText: qsTr("Cable Management")
    titleIconFile: "icon_configuration_15x15.png"
    defaultFocusItem: list

    readonly property var cables: viewAdapter.cableManagement
    readonly property var rows: cables.cableListModel
    readonly property int count: rows ? rows.length : 0
    readonly property var active: viewAdapter.activeTestConfiguration
    property alias list: list
    property alias removeDialog: removeDialog

    function current() {
        var row = list.currentIndex >= 0 && list.currentIndex < count ? rows[list.currentIndex] : null
        return row ? row.data : null
    }
    function notify(text, ok) {
        if (ApplicationWindow.notificationPopup)
            ApplicationWindow.notificationPopup.show(text, ok ? root.style.notificationPopupBackgroundColor
                                                              : root.style.colorRedMedium, 3000)
    }
    function open(fields) {
        cables.selectedCableManufacturer = fields.Manufacturer
        cables.selectedCableName = fields.Name
        ApplicationWindow.pushPage("main.cablelist.cableediting", "qrc:/Qml/CableEditingPage.qml", {})
    }
    function openAdding(fields) {
        ApplicationWindow.pushPage("main.cablelist.cableadding", "qrc:/Qml/CableAddingPage.qml",
                                   fields ? { "manufacturer": fields.Manufacturer, "name": fields.Name,
                                              "fiberType": fields.Type } : {})
    }

    ListViewControl {
        id: list
        objectName: "cableList"
        anchors.fill: parent
        visible: root.count > 0
        focus: true
        model: root.rows
        delegate: ItemDelegate {
            readonly property var fields: modelData ? modelData.data : null
            modelItem: null
            caption: fields ? fields.Manufacturer : ""
            text: fields ? fields.Name : ""
            iconFile: "icon_circle_26x26.png"
            iconText: fields ? String(fields.Type).replace(/F$/, "") : ""
            actionIconFile: "icon_caret-right_36x36.png"
            onSelected: if (fields) root.open(fields)
            onSelectedClicked: if (fields) root.open(fields)
            RectangularTextBadge {
                anchors.right: parent.right
                anchors.rightMargin: 44
                anchors.verticalCenter: parent.verticalCenter
                visible: parent.fields !== null && parent.fields.Manufacturer === root.active.cableManufacturer.value
                         && parent.fields.Name === root.active.cableName.value
                text: "IN USE"
                color: root.style.colorBlueMedium
            }
        }
        onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)
    }
    EmptyStateIndicator {
        anchors.fill: parent
        visible: root.count === 0
        iconFile: "icon_cable_24x24.png"
        messageText: qsTr("No cables available yet")
        descriptionText: qsTr("Please press menu button and add a cable first.")
    }

    dialogs: [
        AlertDialog {
            id: removeDialog
            property string manufacturer: ""
            property string name: ""
            onAccepted: {
                var shown = Texts.shown(manufacturer + " - " + name)
                if (viewAdapter.removeCable(manufacturer, name))
                    root.notify(qsTr("Cable <strong>%1</strong> successfully deleted.").arg(shown), true)
                else
                    root.notify(qsTr("Cable <strong>%1</strong> couldn't be deleted.").arg(shown), false)
            }
        }
    ]
    menu: Menu {
        id: pageMenu
        MenuItem {
            text: "Remove"; iconFile: "icon_remove_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 1, "row": 2 }
            disabled: root.count === 0
            onTriggered: {
                pageMenu.close()
                var fields = root.current()
                if (!fields)
                    return
                removeDialog.manufacturer = fields.Manufacturer
                removeDialog.name = fields.Name
                removeDialog.open({ "dialogId": "REMOVE_CABLE", "titleText": qsTr("Confirm deletion"),
                                    "messageText": qsTr("Remove cable permanently?"),
                                    "descriptionText": qsTr("Pressing YES removes the cable <strong>%1</strong> permanently.")
                                                           .arg(Texts.shown(fields.Manufacturer + " - " + fields.Name)),
                                    "acceptButtonText": qsTr("Yes"), "rejectButtonText": qsTr("No") })
            }
        }
        MenuItem {
            text: "Add"; iconFile: "icon_add_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 2, "row": 2 }
            onTriggered: { pageMenu.close(); root.openAdding(null) }
        }
        MenuItem {
            text: "Copy"; iconFile: "icon_copy_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 3, "row": 2 }
            disabled: root.count === 0
            onTriggered: { pageMenu.close(); root.openAdding(root.current()) }
        }
    }
}
