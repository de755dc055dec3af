import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// One stored result: the "Info" tab and the power table under the stored wavelength; Left and
// Right step through the entries.
Page {
    id: page
    pageId: "main.testresultlist.testresultdetail"
    titleIconFile: "icon_folder_15x15.png"
    titleText: entry ? entry.labelName + " [" + parseInt(entry.internalId, 10) + "]" : ""
    defaultFocusItem: tabView

    property int storageModelIndex: -1
    readonly property int count: viewAdapter.storageMapDataModel.length
    readonly property var entry: storageModelIndex >= 0 && storageModelIndex < count
                                 ? viewAdapter.storageMapDataModel[storageModelIndex] : null
    readonly property string testResult: entry && entry.testResult !== undefined ? entry.testResult : ""
    property alias tabView: tabView

    function field(key) {
        return entry && entry[key] !== undefined ? String(entry[key]) : ""
    }

    Keys.onPressed: {
        if (event.key === Qt.Key_Left) {
            if (storageModelIndex > 0)
                --storageModelIndex
            event.accepted = true
        } else if (event.key === Qt.Key_Right) {
            if (storageModelIndex < count - 1)
                ++storageModelIndex
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        color: page.testResult === "PASS" ? page.style.colorGreenMedium
             : page.testResult === "FAIL" ? page.style.colorRedMedium : page.style.colorBlueMedium
    }

    TabView {
        id: tabView
        objectName: "detailTabs"
        anchors { fill: parent; topMargin: 4 }
        onCurrentIndexChanged: {
            infoMenuItem.isCurrentItem = currentIndex === 0
            powerMenuItem.isCurrentItem = currentIndex === 1
        }
        TabPage {
            name: qsTr("Info")
            iconFile: "icon_info_24x24.png"
            anchors.fill: parent
            TestResultInfoView {
                objectName: "infoView"
                anchors.fill: parent
                labelName: page.titleText
                localIdnInstrumentName: page.field("localIdnInstrumentName")
                localIdnSerialNumber: page.field("localIdnSerialNumber")
                localIdnSoftwareVersion: page.field("localIdnSoftwareVersion")
                testResult: page.testResult
                timestamp: page.field("dateTime")
            }
        }
        TabPage {
            name: page.field("wavelength1")
            iconFile: "icon_power-level_19x12.png"
            anchors.fill: parent
            TestResultPowerTableView {
                objectName: "powerTableView"
                anchors.fill: parent
                measurementMode: page.field("measurementMode")
                model: page.entry ? page.entry.powerResultsWlen1 : []
                powerLimit: page.field("powerLimit")
            }
        }
    }

    menu: Menu {
        MenuItem {
            id: infoMenuItem
            text: qsTr("Info")
            iconFile: "icon_info_24x24.png"
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 1, "row": 1 }
            onTriggered: tabView.currentIndex = 0
        }
        MenuItem {
            id: powerMenuItem
            text: page.field("wavelength1")
            iconFile: "icon_power-level_19x12.png"
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 2, "row": 1 }
            onTriggered: tabView.currentIndex = 1
        }
    }
}
