import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import "Text.js" as Text

// The test configurations: open one for editing, make one active, add, copy and remove.
Page {
    id: page
    pageId: "main.testconfigurationlist"
    titleIconFile: "icon_folder_15x15.png"
    titleText: qsTr("Test Configurations")
    defaultFocusItem: list

    readonly property var configurations: viewAdapter.testConfigurationListModel
    readonly property int count: configurations ? configurations.length : 0
    readonly property bool remote: viewAdapter.deviceType === "Remote"
    // the page id the editing page is pushed under (a GUI that names it otherwise passes it in)
    property string editingPageId: "main.testconfigurationlist.testconfigurationediting"

    property alias list: list
    property alias removeDialog: removeDialog
    property alias inputDialog: inputDialog

    function currentName() {
        var row = list.currentIndex >= 0 && list.currentIndex < count ? configurations[list.currentIndex] : null
        return row ? row.data.name : ""
    }
    function notify(text, ok) {
        if (ApplicationWindow.notificationPopup)
            ApplicationWindow.notificationPopup.show(text, ok ? page.style.notificationPopupBackgroundColor
                                                              : page.style.colorRedMedium, 3000)
    }
    function open(name) {
        viewAdapter.selectedTestConfigurationName = name
        ApplicationWindow.pushPage(page.editingPageId, "qrc:/Qml/TestConfigurationEditingPage.qml", {})
    }
    function add(name) {
        var shown = Text.escaped(name)
        if (viewAdapter.addTestConfiguration(name))
            notify(qsTr("Test configuration <strong>") + shown + qsTr("</strong> successfully created."), true)
        else
            notify(qsTr("Test configuration <strong>") + shown + qsTr("</strong> couldn't be created."), false)
    }
    function copy(source, name) {
        var from = Text.escaped(source)
        var to = Text.escaped(name)
        if (viewAdapter.copyTestConfiguration(source, name))
            notify(qsTr("Test configuration <strong>") + from + qsTr("</strong> successfully copied to <strong>") + to
                   + "</strong>.", true)
        else
            notify(qsTr("Test configuration <strong>") + from + qsTr("</strong> couldn't be copied to <strong>") + to
                   + "</strong>.", false)
    }
    function remove(name) {
        var shown = Text.escaped(name)
        if (viewAdapter.removeTestConfiguration(name))
            notify(qsTr("Test configuration <strong>") + shown + qsTr("</strong> successfully deleted."), true)
        else
            notify(qsTr("Test configuration <strong>") + shown + qsTr("</strong> couldn't be deleted."), false)
    }

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }

    ListViewControl {
        id: list
        objectName: "configurationList"
        anchors.fill: parent
        visible: page.count > 0
        focus: true
        model: page.configurations
        delegate: ModelItemDelegate {
            readonly property var fields: modelData ? modelData.data : null
            modelItem: null
            textFormat: Text.PlainText
            text: fields ? fields.name : ""
            description: fields ? fields.description : ""
            iconFile: "icon_circle_26x26.png"
            iconText: "TC"
            actionIconFile: "icon_caret-right_36x36.png"
            onSelected: if (fields) page.open(fields.name)
            onSelectedClicked: if (fields) page.open(fields.name)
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
        objectName: "emptyState"
        anchors.fill: parent
        visible: page.count === 0
        iconFile: "icon_projects_24x24.png"
        messageText: qsTr("No Test Configurations")
        descriptionText: qsTr("Please press menu button and add a test configuration first.")
    }
    OverlayButton {
        objectName: "activateButton"
        visible: page.count > 0
        isDimmed: list.moving
        iconFile: "icon_activate_24x24.png"
        onClicked: viewAdapter.activeTestConfigurationName = page.currentName()
    }

    dialogs: [
        AlertDialog {
            id: removeDialog
            property string configurationName: ""
            onAccepted: if (dialogId === "REMOVE_TEST_CONFIGURATION") page.remove(configurationName)
        },
        AlphanumericInputDialog {
            id: inputDialog
            property string sourceName: ""
            onAccepted: {
                if (dialogId === "ADD_TEST_CONFIGURATION")
                    page.add(String(newValue))
                else if (dialogId === "COPY_TEST_CONFIGURATION")
                    page.copy(sourceName, String(newValue))
            }
        }
    ]

    menu: Menu {
        id: pageMenu
        MenuItem {
            text: "Remove"; iconFile: "icon_remove_24x24.png"; showInOnScreenMenu: true
            disabled: page.remote || page.count === 0
            onScreenMenuPosition: { "column": 1, "row": 2 }
            onTriggered: {
                pageMenu.close()
                var name = page.currentName()
                removeDialog.configurationName = name
                removeDialog.open({ "dialogId": "REMOVE_TEST_CONFIGURATION", "titleText": qsTr("Confirm deletion"),
                                    "messageText": qsTr("Remove test configuration permanently?"),
                                    "descriptionText": qsTr("Pressing YES removes the test configuration <strong>")
                                                       + Text.escaped(name) + qsTr("</strong> permanently."),
                                    "acceptButtonText": qsTr("Yes"), "rejectButtonText": qsTr("No") })
            }
        }
        MenuItem {
            text: "Add"; iconFile: "icon_add_24x24.png"; showInOnScreenMenu: true
            disabled: page.remote
            onScreenMenuPosition: { "column": 2, "row": 2 }
            onTriggered: {
                pageMenu.close()
                inputDialog.open({ "dialogId": "ADD_TEST_CONFIGURATION", "titleText": qsTr("Add test configuration"),
                                   "inputHint": qsTr("Please enter test configuration name"), "inputText": "" })
            }
        }
        MenuItem {
            text: "Copy"; iconFile: "icon_copy_24x24.png"; showInOnScreenMenu: true
            disabled: page.remote || page.count === 0
            onScreenMenuPosition: { "column": 3, "row": 2 }
            onTriggered: {
                pageMenu.close()
                inputDialog.sourceName = page.currentName()
                inputDialog.open({ "dialogId": "COPY_TEST_CONFIGURATION", "titleText": qsTr("Copy test configuration"),
                                   "inputHint": qsTr("Please enter new test configuration name"), "inputText": "" })
            }
        }
        MenuItem {
            text: "Set Active"; iconFile: "icon_activate_24x24.png"; showInOnScreenMenu: true
            disabled: page.remote
            onScreenMenuPosition: { "column": 4, "row": 2 }
            onTriggered: { pageMenu.close(); viewAdapter.activeTestConfigurationName = page.currentName() }
        }
    }
}
