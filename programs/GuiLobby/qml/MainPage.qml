import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The main page: dashboard (application tiles or workflow dashboard), job management and the
// settings tab.
Page {
    id: mainPage
    titleIconFile: "icon_folder_15x15.png"
    titleText: viewAdapter.activeProjectName
    defaultFocusItem: tabSelector

    readonly property bool isWorkflowProject: viewAdapter.activeProjectType === "WORKFLOW"
    property alias tabSelector: tabSelector

    LobbyNotifications { }

    TabView {
        id: tabSelector
        anchors.fill: parent
        focus: true
        currentIndex: 0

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
                visible: !mainPage.isWorkflowProject
                focus: visible
            }
            WorkflowDashboard {
                id: workflowDashboard
                objectName: "workflowDashboard"
                anchors.fill: parent
                visible: mainPage.isWorkflowProject
                focus: visible
            }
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
}
