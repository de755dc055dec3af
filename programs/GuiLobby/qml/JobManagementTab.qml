import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The management tab of the main page (inside its tab): projects, test profiles (on the Tier 1
// families) and data storage.
FocusScope {
    id: root
    property var adapter: typeof viewAdapter !== "undefined" ? viewAdapter : null
    // Instrument families (first four characters of the instrument number) that work with test
    // profiles: Tier 1 loss sets and MPO Tier 1 sets.
    readonly property var testProfileFamilies: ["4809", "4810", "4831", "4832"]
    readonly property bool showsTestProfiles: adapter !== null
        && testProfileFamilies.indexOf(String(adapter.instrumentNumber).substring(0, 4)) >= 0

    ButtonModelItem { id: projectsButton; buttonId: "projectsButton"; iconFile: "icon_projects_52x52.png"; name: qsTr("Projects") }
    ButtonModelItem { id: testProfilesButton; buttonId: "testProfilesButton"; iconFile: "icon_test-profiles_52x52.png"; name: qsTr("Test Profiles") }
    ButtonModelItem { id: dataStorageButton; buttonId: "dataStorageButton"; iconFile: "icon_data-storage_52x52.png"; name: qsTr("Data Storage") }

    readonly property var pages: ({
        "projectsButton": ["home.projects", "qrc:/ProjectListPage.qml"],
        "testProfilesButton": ["home.testprofiles", "qrc:/TestProfileListPage.qml"],
        "dataStorageButton": ["home.datastoragemanagement", "qrc:/DataStorageManagementPage.qml"]
    })

    GridViewControl {
        id: grid
        objectName: "managementGrid"
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.topMargin: 12
        cellWidth: 90
        cellHeight: 100
        focus: true
        model: root.showsTestProfiles ? [projectsButton, testProfilesButton, dataStorageButton]
                                      : [projectsButton, dataStorageButton]
        delegate: HomeScreenButton {
            objectName: modelData.buttonId
            iconFile: modelData.iconFile
            text: modelData.name
            focus: GridView.isCurrentItem
            onClicked: {
                grid.currentIndex = index
                var page = root.pages[modelData.buttonId]
                ApplicationWindow.window.pushPage(page[0], page[1])
            }
        }
    }
}
