import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The stored test results of the active project, with removal.
Page {
    id: root
    property var adapter: typeof viewAdapter !== "undefined" ? viewAdapter : null
    readonly property var storage: adapter ? adapter.storageMapDataModel : null
    readonly property int count: storage ? storage.length : 0
    // A row names the wavelength of its record (results stored one record per wavelength).
    property bool showWavelength: false
    signal itemClicked(int index)
    signal itemSelectedClicked(int index)
    titleText: (adapter ? adapter.activeProjectName : "") + (ApplicationWindow.statusBar ? ApplicationWindow.statusBar.titleSeparator : " > ") + qsTr("Test Results")
    titleIconFile: "icon_folder_15x15.png"
    defaultFocusItem: list

    // An entry is a map of the stored result's fields, or an item that holds them as "data".
    function fieldsOf(e) { return e ? (e.data !== undefined ? e.data : e) : null }
    function entry(i) { return storage && i >= 0 && i < count ? fieldsOf(storage[i]) : null }
    // A stored text inside the rich texts of notifications and dialogs, shown as typed.
    function escaped(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;")
    }
    function notify(text, ok) {
        if (ApplicationWindow.notificationPopup)
            ApplicationWindow.notificationPopup.show(text, ok ? root.style.notificationPopupBackgroundColor : root.style.colorRedMedium, 3000)
    }

    ListViewControl {
        id: list
        anchors.fill: parent
        anchors.bottomMargin: 40
        visible: root.count > 0
        model: root.storage
        delegate: ItemDelegate {
            readonly property var fields: root.fieldsOf(modelData)
            modelItem: null
            textFormat: Text.PlainText
            iconFile: "icon_circle_26x26.png"
            iconText: "TR"
            text: fields ? fields.labelName + "  (" + fields.internalId + ")" : ""
            description: !fields ? ""
                         : root.showWavelength && fields.wavelength && fields.wavelength !== "N/A"
                           ? fields.dateTime + "  |  " + fields.wavelength + " nm" : fields.dateTime
            actionIconFile: "icon_caret-right_36x36.png"
            onSelected: root.itemClicked(index)
            onSelectedClicked: root.itemSelectedClicked(index)
            RectangularTextBadge {
                anchors.right: parent.right
                anchors.rightMargin: 44
                anchors.verticalCenter: parent.verticalCenter
                visible: parent.fields !== null && (parent.fields.testResult === "PASS" || parent.fields.testResult === "FAIL")
                text: parent.fields ? parent.fields.testResult : ""
                color: text === "PASS" ? root.style.colorGreenDark : root.style.colorRedMedium
            }
        }
    }
    EmptyStateIndicator {
        anchors.fill: parent
        visible: root.count === 0
        iconFile: "icon_projects_24x24.png"
        messageText: qsTr("No Results, yet.")
        descriptionText: qsTr("Please save some test results first.")
    }
    dialogs: [
        AlertDialog {
            id: alert
            onAccepted: {
                if (!root.adapter)
                    return
                var project = root.adapter.activeProjectName
                if (dialogId === "REMOVE_TEST_RESULT") {
                    var e = root.entry(list.currentIndex)
                    if (!e)
                        return
                    if (root.adapter.removeStorageItem(project, e.labelName, e.internalId))
                        root.notify(qsTr("Test result <strong>%1</strong> successfully deleted.").arg(root.escaped(e.labelName)), true)
                    else
                        root.notify(qsTr("Test result <strong>%1</strong> couldn't be deleted.").arg(root.escaped(e.labelName)), false)
                } else {
                    if (root.adapter.removeAllStorageItems(project))
                        root.notify(qsTr("All test results successfully deleted."), true)
                    else
                        root.notify(qsTr("Test results couldn't be deleted."), false)
                }
            }
        }
    ]
    menu: Menu {
        MenuItem {
            text: "Remove"; iconFile: "icon_remove_24x24.png"; showInOnScreenMenu: true; disabled: root.count === 0
            onScreenMenuPosition: { "column": 1, "row": 2 }
            onTriggered: {
                var e = root.entry(list.currentIndex)
                alert.open({ "dialogId": "REMOVE_TEST_RESULT", "titleText": qsTr("Confirm deletion"),
                             "messageText": qsTr("Remove test result permanently?"),
                             "descriptionText": qsTr("Pressing YES removes the test result <strong>") + (e ? root.escaped(e.labelName + " (" + e.dateTime + ")") : "") + qsTr("</strong> permanently."),
                             "acceptButtonText": qsTr("Yes"), "rejectButtonText": qsTr("No") })
            }
        }
        MenuItem {
            text: "Remove all"; iconFile: "icon_remove_24x24.png"; showInOnScreenMenu: true; disabled: root.count === 0
            onScreenMenuPosition: { "column": 2, "row": 2 }
            onTriggered: alert.open({ "dialogId": "REMOVE_TEST_RESULTS", "titleText": qsTr("Confirm deletion"),
                                      "messageText": qsTr("Remove all test results permanently?"),
                                      "descriptionText": qsTr("Pressing YES removes the test results permanently."),
                                      "acceptButtonText": qsTr("Yes"), "rejectButtonText": qsTr("No") })
        }
    }
}
