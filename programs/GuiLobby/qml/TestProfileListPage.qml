import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import "LobbyText.js" as LobbyText

// The test profiles of the instrument, with removal.
Page {
    id: root
    objectName: "testProfileListPage"
    property var adapter: typeof viewAdapter !== "undefined" ? viewAdapter : null
    readonly property var profiles: adapter ? adapter.testProfileListModel : []
    readonly property int count: profiles ? profiles.length : 0
    titleText: qsTr("Test Profiles")
    titleIconFile: "icon_job-management_15x15.png"
    defaultFocusItem: list

    function currentName() {
        var row = list.currentIndex >= 0 && list.currentIndex < count ? profiles[list.currentIndex] : null
        return row ? row.data.testProfileName : ""
    }
    function notify(text, ok) {
        if (ApplicationWindow.notificationPopup)
            ApplicationWindow.notificationPopup.show(text, ok ? root.style.notificationPopupBackgroundColor
                                                              : root.style.colorRedMedium, 3000)
    }

    ListViewControl {
        id: list
        objectName: "testProfileList"
        anchors.fill: parent
        visible: root.count > 0
        focus: true
        model: root.profiles
        delegate: ItemDelegate {
            readonly property var fields: modelData ? modelData.data : null
            modelItem: null
            text: fields ? fields.testProfileName : ""
            description: fields ? fields.testProfileDescription : ""
            iconFile: "icon_circle_26x26.png"
            iconText: "TP"
            RectangularTextBadge {
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                visible: parent.fields !== null && parent.fields.isActiveTestProfile === true
                text: "ACTIVE"
            }
        }
    }
    EmptyStateIndicator {
        anchors.fill: parent
        visible: root.count === 0
        iconFile: "icon_test-profiles_24x24.png"
        messageText: qsTr("No Test Profiles")
        descriptionText: qsTr("Please press menu button and add a test profile first.")
    }
    dialogs: [
        AlertDialog {
            id: removeDialog
            property string profileName: ""
            onAccepted: {
                if (!root.adapter || dialogId !== "REMOVE_TEST_PROFILE")
                    return
                var name = LobbyText.escaped(profileName)
                if (root.adapter.deleteTestProfile(profileName))
                    root.notify(qsTr("Test profile <strong>%1</strong> successfully deleted.").arg(name), true)
                else
                    root.notify(qsTr("Test profile <strong>%1</strong> couldn't be deleted.").arg(name), false)
            }
        }
    ]
    menu: Menu {
        id: pageMenu
        MenuItem {
            text: "Remove"; iconFile: "icon_remove_24x24.png"; showInOnScreenMenu: true; disabled: root.count === 0
            onScreenMenuPosition: { "column": 1, "row": 2 }
            onTriggered: {
                pageMenu.close()
                var name = root.currentName()
                removeDialog.profileName = name
                removeDialog.open({ "dialogId": "REMOVE_TEST_PROFILE", "titleText": qsTr("Confirm deletion"),
                                    "messageText": qsTr("Remove test profile permanently?"),
                                    "descriptionText": qsTr("Pressing YES removes the test profile <strong>%1</strong> permanently.")
                                                           .arg(LobbyText.escaped(name)),
                                    "acceptButtonText": qsTr("Yes"), "rejectButtonText": qsTr("No") })
            }
        }
        MenuItem {
            text: "Add"; iconFile: "icon_add_24x24.png"; showInOnScreenMenu: true; disabled: true
            onScreenMenuPosition: { "column": 2, "row": 2 }
        }
        MenuItem {
            text: "Copy"; iconFile: "icon_copy_24x24.png"; showInOnScreenMenu: true; disabled: true
            onScreenMenuPosition: { "column": 3, "row": 2 }
        }
    }
}
