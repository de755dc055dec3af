import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import "LobbyText.js" as LobbyText

// The projects of the instrument: activate, add and remove; a test-tool project opens its settings.
Page {
    id: root
    objectName: "projectListPage"
    property var adapter: typeof viewAdapter !== "undefined" ? viewAdapter : null
    readonly property var projects: adapter ? adapter.projectListModel : []
    readonly property int count: projects ? projects.length : 0
    titleText: qsTr("Projects")
    titleIconFile: "icon_job-management_15x15.png"
    defaultFocusItem: list

    function currentName() {
        var row = list.currentIndex >= 0 && list.currentIndex < count ? projects[list.currentIndex] : null
        return row ? row.data.projectName : ""
    }
    // Why the system process refused a new project name: one in another letter case exists, or
    // it is no valid name.
    function refusalText(name) {
        var wanted = String(name).toLowerCase()
        for (var i = 0; i < count; ++i) {
            var existing = projects[i] && projects[i].data ? String(projects[i].data.projectName) : ""
            if (existing.toLowerCase() === wanted)
                return qsTr("Project <strong>%1</strong> couldn't be created: the project <strong>%2</strong> exists already.")
                           .arg(LobbyText.escaped(name)).arg(LobbyText.escaped(existing))
        }
        return qsTr("Project <strong>%1</strong> couldn't be created: not a valid project name.").arg(LobbyText.escaped(name))
    }
    function notify(text, ok) {
        if (ApplicationWindow.notificationPopup)
            ApplicationWindow.notificationPopup.show(text, ok ? root.style.notificationPopupBackgroundColor
                                                              : root.style.colorRedMedium, 3000)
    }

    ListViewControl {
        id: list
        objectName: "projectList"
        anchors.fill: parent
        visible: root.count > 0
        focus: true
        model: root.projects
        delegate: ModelItemDelegate {
            readonly property var fields: modelData ? modelData.data : null
            readonly property bool workflow: fields !== null && fields.projectType === "WORKFLOW"
            modelItem: null
            text: fields ? fields.projectName : ""
            description: fields ? fields.projectDescription : ""
            iconFile: "icon_circle_26x26.png"
            iconText: workflow ? "WP" : "TTP"
            actionIconFile: workflow ? "" : "icon_caret-right_36x36.png"
            onSelected: open()
            onSelectedClicked: open()
            function open() {
                if (!fields || fields.projectType !== "TEST_TOOL" || !root.adapter)
                    return
                root.adapter.selectedProjectName = fields.projectName
                ApplicationWindow.pushPage("main.projectlist.testtoolprojectsettings",
                                           "qrc:/TestToolProjectSettingsPage.qml")
            }
            RectangularTextBadge {
                anchors.right: parent.right
                anchors.rightMargin: 44
                anchors.verticalCenter: parent.verticalCenter
                visible: parent.fields !== null && parent.fields.isActiveProject === true
                text: "ACTIVE"
            }
        }
        onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)
    }
    EmptyStateIndicator {
        anchors.fill: parent
        visible: root.count === 0
        iconFile: "icon_projects_24x24.png"
        messageText: qsTr("No Projects")
        descriptionText: qsTr("Please press menu button and add a project first.")
    }
    OverlayButton {
        objectName: "activateButton"
        visible: root.count > 0
        isDimmed: list.moving
        iconFile: "icon_activate_24x24.png"
        onClicked: if (root.adapter) root.adapter.activateProject(root.currentName())
    }
    dialogs: [
        AlertDialog {
            id: removeDialog
            property string projectName: ""
            onAccepted: {
                if (!root.adapter || dialogId !== "REMOVE_PROJECT")
                    return
                var name = LobbyText.escaped(projectName)
                if (root.adapter.removeProject(projectName))
                    root.notify(qsTr("Project <strong>%1</strong> successfully deleted.").arg(name), true)
                else
                    root.notify(qsTr("Project <strong>%1</strong> couldn't be deleted.").arg(name), false)
            }
        },
        AlphanumericInputDialog {
            id: inputDialog
            onAccepted: {
                if (!root.adapter)
                    return
                var ok
                if (dialogId === "ADD_PROJECT")
                    ok = root.adapter.addProject(newValue)
                else if (dialogId === "COPY_PROJECT")
                    ok = root.adapter.copyProject(root.currentName(), newValue)
                else
                    return
                if (!ok)
                    root.notify(root.refusalText(newValue), false)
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
                removeDialog.projectName = name
                removeDialog.open({ "dialogId": "REMOVE_PROJECT", "titleText": qsTr("Confirm deletion"),
                                    "messageText": qsTr("Remove project permanently?"),
                                    "descriptionText": qsTr("Pressing YES removes the project <strong>%1</strong> permanently.")
                                                           .arg(LobbyText.escaped(name)),
                                    "acceptButtonText": qsTr("Yes"), "rejectButtonText": qsTr("No") })
            }
        }
        MenuItem {
            text: "Add"; iconFile: "icon_add_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 2, "row": 2 }
            onTriggered: {
                pageMenu.close()
                inputDialog.open({ "dialogId": "ADD_PROJECT", "titleText": qsTr("Add project"),
                                   "inputHint": qsTr("Please enter project name"), "inputText": "" })
            }
        }
        MenuItem {
            text: "Set Active"; iconFile: "icon_activate_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 4, "row": 2 }
            onTriggered: { pageMenu.close(); if (root.adapter) root.adapter.activateProject(root.currentName()) }
        }
    }
}
