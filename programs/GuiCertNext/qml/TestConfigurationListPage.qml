import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import "Texts.js" as Texts

// The test setups of the process: a row opens its editing page; add, copy, remove and make active.
Page {
    id: root
    objectName: "testConfigurationListPage"
    pageId: "main.testconfigurationlist"
    titleText: qsTr("Configurations")
    titleIconFile: "icon_configuration_15x15.png"
    defaultFocusItem: list

    readonly property var rows: viewAdapter.testConfigurationListModel
    readonly property int count: rows ? rows.length : 0
    readonly property bool isRemote: viewAdapter.deviceType === "Remote"
    property alias list: list
    property alias inputDialog: inputDialog
    property alias removeDialog: removeDialog

    function currentName() {
        var row = list.currentIndex >= 0 && list.currentIndex < count ? rows[list.currentIndex] : null
        return row ? row.data.name : ""
    }
    function notify(text, ok) {
        if (ApplicationWindow.notificationPopup)
            ApplicationWindow.notificationPopup.show(text, ok ? root.style.notificationPopupBackgroundColor
                                                              : root.style.colorRedMedium, 3000)
    }
    function report(ok, name, done, failed) {
        notify((ok ? done : failed).arg(Texts.shown(name)), ok)
    }
    function edit(name) {
        viewAdapter.selectedTestConfigurationName = name
        ApplicationWindow.pushPage("main.testconfigurationlist.testconfigurationediting",
                                   "qrc:/Qml/TestConfigurationEditingPage.qml", {})
    }

    ListViewControl {
        id: list
        objectName: "testConfigurationList"
        anchors.fill: parent
        visible: root.count > 0
        focus: true
        model: root.rows
        delegate: ItemDelegate {
            readonly property var fields: modelData ? modelData.data : null
            modelItem: null
            text: fields ? fields.name : ""
            description: fields ? fields.description : ""
            iconFile: "icon_circle_26x26.png"
            iconText: "TC"
            actionIconFile: "icon_caret-right_36x36.png"
            onSelected: if (fields) root.edit(fields.name)
            onSelectedClicked: if (fields) root.edit(fields.name)
            RectangularTextBadge {
                anchors.right: parent.right
                anchors.rightMargin: 44
                anchors.verticalCenter: parent.verticalCenter
                visible: parent.fields !== null && parent.fields.isActive === true
                text: "ACTIVE"
            }
        }
        onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)
    }
    EmptyStateIndicator {
        anchors.fill: parent
        visible: root.count === 0
        iconFile: "icon_test-configuration_24x24.png"
        messageText: qsTr("No Test Configurations")
        descriptionText: qsTr("Please press menu button and add a test configuration first.")
    }
    OverlayButton {
        objectName: "setActiveButton"
        visible: root.count > 0 && viewAdapter.deviceType === "Local"
        isDimmed: list.moving
        iconFile: "icon_activate_24x24.png"
        onClicked: viewAdapter.activeTestConfigurationName = root.currentName()
    }

    Connections {
        target: viewAdapter
        function onDeviceTypeChanged() {
            if (root.isRemote && root.isDialogOpen)
                root.dialog.reject()
        }
    }

    dialogs: [
        AlertDialog {
            id: removeDialog
            property string configurationName: ""
            onAccepted: root.report(viewAdapter.removeTestConfiguration(configurationName), configurationName,
                                    qsTr("Test configuration <strong>%1</strong> successfully deleted."),
                                    qsTr("Test configuration <strong>%1</strong> couldn't be deleted."))
        },
        AlphanumericInputDialog {
            id: inputDialog
            onAccepted: {
                var name = String(newValue)
                if (dialogId === "ADD_CONFIGURATION")
                    root.report(viewAdapter.addTestConfiguration(name), name,
                                qsTr("Test configuration <strong>%1</strong> successfully created."),
                                qsTr("Test configuration <strong>%1</strong> couldn't be created."))
                else if (dialogId === "COPY_CONFIGURATION")
                    root.report(viewAdapter.copyTestConfiguration(root.currentName(), name), name,
                                qsTr("Test configuration <strong>%1</strong> successfully copied."),
                                qsTr("Test configuration <strong>%1</strong> couldn't be copied."))
            }
        }
    ]
    menu: Menu {
        id: pageMenu
        MenuItem {
            text: "Remove"; iconFile: "icon_remove_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 1, "row": 2 }
            disabled: root.isRemote || root.count === 0
            onTriggered: {
                pageMenu.close()
                removeDialog.configurationName = root.currentName()
                removeDialog.open({ "dialogId": "REMOVE_CONFIGURATION", "titleText": qsTr("Confirm deletion"),
                                    "messageText": qsTr("Remove test configuration permanently?"),
                                    "descriptionText": qsTr("Pressing YES removes the test configuration <strong>%1</strong> permanently.")
                                                           .arg(Texts.shown(removeDialog.configurationName)),
                                    "acceptButtonText": qsTr("Yes"), "rejectButtonText": qsTr("No") })
            }
        }
        MenuItem {
            text: "Add"; iconFile: "icon_add_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 2, "row": 2 }
            disabled: root.isRemote
            onTriggered: {
                pageMenu.close()
                inputDialog.open({ "dialogId": "ADD_CONFIGURATION", "titleText": qsTr("Add test configuration"),
                                   "inputHint": qsTr("Please enter test configuration name"), "inputText": "" })
            }
        }
        MenuItem {
            text: "Copy"; iconFile: "icon_copy_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 3, "row": 2 }
            disabled: root.isRemote || root.count === 0
            onTriggered: {
                pageMenu.close()
                inputDialog.open({ "dialogId": "COPY_CONFIGURATION", "titleText": qsTr("Copy test configuration"),
                                   "inputHint": qsTr("Please enter new test configuration name"), "inputText": root.currentName() })
            }
        }
        MenuItem {
            text: "Set Active"; iconFile: "icon_activate_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 4, "row": 2 }
            disabled: root.isRemote || root.count === 0
            onTriggered: { pageMenu.close(); viewAdapter.activeTestConfigurationName = root.currentName() }
        }
    }
}
