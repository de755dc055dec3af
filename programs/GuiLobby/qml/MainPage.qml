import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The main page: dashboard (application tiles or the workflow dashboard), job management and
// the settings tab; its menu chooses the tab, the active project and the active label list.
Page {
    id: mainPage
    titleIconFile: "icon_folder_15x15.png"
    titleText: viewAdapter.activeProjectName
    defaultFocusItem: currentTab

    // Pages are pushed through the page's own window (model and menu items are no items of it).
    function openPage(pageId, source, properties) {
        ApplicationWindow.pushPage(pageId, source, properties === undefined ? {} : properties)
    }

    readonly property bool isWorkflowProject: viewAdapter.activeProjectType === "WORKFLOW"
    property alias tabSelector: tabSelector
    // The tab page that holds the keyboard focus of the page.
    readonly property Item currentTab: tabSelector.currentIndex === 0 ? dashboardTab
                                     : tabSelector.currentIndex === 1 ? jobManagementTab : settingsTab
    property alias selectionDialog: selectionDialog
    property alias testToolDashboard: testToolDashboard
    property alias workflowDashboard: workflowDashboard

    function chooseDashboard() {
        var type = viewAdapter.activeProjectType
        var shown = type === "WORKFLOW" ? workflowDashboard : testToolDashboard
        var hidden = type === "WORKFLOW" ? testToolDashboard : workflowDashboard
        if (type !== "WORKFLOW" && type !== "TEST_TOOL")
            console.log("(WRN) Unsupported project type: " + type)
        hidden.visible = false
        shown.visible = true
        if (dashboardTab.activeFocus)
            shown.forceActiveFocus()
        else
            shown.focus = true
    }

    function closePage(pageId) {
        ApplicationWindow.popPage(pageId)
    }
    function notify(text, timeout) {
        ApplicationWindow.notificationPopup.show(text, timeout)
    }

    function openSelection(dialogId, title, value, model) {
        selectionDialog.open({ "dialogId": dialogId, "titleText": title, "value": value,
                               "selectionModel": model })
    }

    dialogs: [
        SingleSelectionInputDialog {
            id: selectionDialog
            onAccepted: {
                if (dialogId === "LABEL_LIST_SELECTION")
                    viewAdapter.activeLabelListName = newValue
                else if (dialogId === "PROJECT_SELECTION")
                    viewAdapter.activateProject(newValue)
            }
        },
        WifiKeyDialog {
            objectName: "homeWifiKeyDialog"
            page: mainPage
        }
    ]

    menu: Menu {
        id: mainMenu
        MenuItem {
            id: dashboardItem
            text: qsTr("Dashboard")
            iconFile: dashboardTab.iconFile
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 1, "row": 1 }
            onTriggered: tabSelector.currentIndex = 0
        }
        MenuItem {
            id: managementItem
            text: qsTr("Management")
            iconFile: "icon_job-management_24x24.png"
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 2, "row": 1 }
            onTriggered: tabSelector.currentIndex = 1
        }
        MenuItem {
            id: settingsItem
            text: qsTr("Settings")
            iconFile: "icon_device-settings_24x24.png"
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 3, "row": 1 }
            onTriggered: tabSelector.currentIndex = 2
        }
        MenuItem {
            text: qsTr("Select Project")
            iconFile: "icon_folder_24x24.png"
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 1, "row": 2 }
            onTriggered: mainPage.openSelection("PROJECT_SELECTION", qsTr("Activate project"),
                                                viewAdapter.activeProjectName, viewAdapter.projectSelectionModel)
        }
        MenuItem {
            text: qsTr("Select Label List")
            iconFile: "icon_labels_24x24.png"
            visible: mainPage.isWorkflowProject
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 2, "row": 2 }
            onTriggered: mainPage.openSelection("LABEL_LIST_SELECTION", qsTr("Activate label list"),
                                                viewAdapter.activeLabelListName, viewAdapter.labelListSelectionModel)
        }
        MenuItem {
            text: qsTr("Delete Label List")
            iconFile: "icon_labels_24x24.png"
            visible: mainPage.isWorkflowProject
            onTriggered: {
                viewAdapter.removeCableSet(viewAdapter.activeProjectName, viewAdapter.activeLabelListName)
                mainMenu.close()
            }
        }
        MenuItem {
            text: qsTr("Start Test")
            iconFile: "icon_play_24x24.png"
            visible: mainPage.isWorkflowProject
            onTriggered: mainPage.openPage("home.workflowlist", "qrc:/WorkflowListPage.qml")
        }
    }

    LobbyNotifications { }

    TabView {
        id: tabSelector
        objectName: "tabSelector"
        anchors.fill: parent
        focus: true
        currentIndex: 0
        onCurrentIndexChanged: {
            mainMenu.currentItem = currentIndex === 0 ? dashboardItem
                                 : currentIndex === 1 ? managementItem : settingsItem
            if (!mainPage.isMenuOpen && !mainPage.isDialogOpen)
                mainPage.currentTab.forceActiveFocus()
        }

        TabPage {
            id: dashboardTab
            name: qsTr("Dashboard")
            iconFile: mainPage.isWorkflowProject ? "icon_workflow_24x24.png" : "icon_test-apps_24x24.png"
            anchors.fill: parent
            focus: tabSelector.currentIndex === 0

            TestToolDashboard {
                id: testToolDashboard
                objectName: "testToolDashboard"
                anchors.fill: parent
            }
            WorkflowDashboard {
                id: workflowDashboard
                objectName: "workflowDashboard"
                anchors.fill: parent
                visible: false
                singleSelectionDialog: selectionDialog
            }
            Component.onCompleted: mainPage.chooseDashboard()
        }
        TabPage {
            id: jobManagementTab
            name: qsTr("Management")
            iconFile: "icon_job-management_24x24.png"
            anchors.fill: parent
            focus: tabSelector.currentIndex === 1

            JobManagementTab {
                objectName: "jobManagementTab"
                anchors.fill: parent
                focus: true
            }
        }
        TabPage {
            id: settingsTab
            name: qsTr("Settings")
            iconFile: "icon_device-settings_24x24.png"
            anchors.fill: parent
            focus: tabSelector.currentIndex === 2

            DeviceSettingsTab {
                objectName: "deviceSettingsTab"
                anchors.fill: parent
                focus: true
            }
        }
    }

    Connections {
        target: viewAdapter
        function onActiveProjectTypeChanged() {
            mainPage.chooseDashboard()
            if (viewAdapter.activeProjectType !== "WORKFLOW")
                mainPage.closePage("home.workflowlist")
        }
        // While Bluetooth is off the system process reports no usable adapter whether a dongle
        // is plugged or not: only a change while it is on is a dongle coming or going.
        function onIsBluetoothAdapterAvailableChanged() {
            if (!viewAdapter.bluetoothEnabled)
                return
            mainPage.notify(qsTr("USB Bluetooth adapter ")
                + (viewAdapter.isBluetoothAdapterAvailable ? qsTr("attached.") : qsTr("detached.")), 3000)
        }
        function onIsWifiAdapterAvailableChanged() {
            mainPage.notify("USB WiFi adapter "
                + (viewAdapter.isWifiAdapterAvailable ? "attached." : "detached."), 3000)
        }
    }

    // Home: close what is open and show the dashboard.
    ApplicationWindow.onHomeKeyReleased: {
        if (mainPage.isDialogOpen && mainPage.dialog)
            mainPage.dialog.close()
        if (mainPage.isMenuOpen)
            mainMenu.close()
        tabSelector.currentIndex = 0
    }
}
