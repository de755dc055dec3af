import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import "Texts.js" as Texts

// One stored test: "Info", "Length" and "Loss"; Left and Right step through the list.
Page {
    id: page
    objectName: "testResultDetailPage"
    pageId: "main.testresultlist.testresultdetail"
    titleIconFile: "icon_folder_15x15.png"
    // GuiCert shows the number of the record, GuiCertNext its id as stored
    titleText: entry ? entry.labelName + " [" + (Texts.isFirstGeneration(viewAdapter) && /^[0-9]+$/.test(entry.internalId)
                                                 ? parseInt(entry.internalId, 10) : entry.internalId) + "]" : ""
    defaultFocusItem: tabView

    property int storageModelIndex: -1
    readonly property int count: viewAdapter.storageMapDataModel.length
    // GuiCert's list rows hold only what the list shows: the detail is read when a row is shown
    readonly property var entry: storageModelIndex < 0 || storageModelIndex >= count ? null
                                 : Texts.isFirstGeneration(viewAdapter) ? viewAdapter.storageMapDataModelItem(storageModelIndex)
                                 : viewAdapter.storageMapDataModel[storageModelIndex]
    readonly property string testResult: entry && entry.testResult !== undefined ? entry.testResult : ""
    property alias tabView: tabView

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
        objectName: "resultBackground"
        anchors.fill: parent
        color: page.testResult === "PASS" ? page.style.colorGreenMedium
             : page.testResult === "FAIL" ? page.style.colorRedMedium : page.style.colorBlueMedium
    }

    TabView {
        id: tabView
        objectName: "storedTabs"
        anchors { fill: parent; margins: 3 }
        // the verdict's colour frames the tabs; the values stand on the page colour, where they read
        background: Rectangle { color: page.style.pageBackgroundColor }
        onCurrentIndexChanged: {
            infoItem.isCurrentItem = currentIndex === 0
            lengthItem.isCurrentItem = currentIndex === 1
            lossItem.isCurrentItem = currentIndex === 2
        }
        TabPage {
            name: qsTr("Info")
            iconFile: "icon_info_24x24.png"
            anchors.fill: parent
            TestResultInfoView {
                objectName: "storedInfoView"
                anchors.fill: parent
                entry: page.entry
            }
        }
        TabPage {
            name: qsTr("Length")
            iconFile: "icon_length_24x24.png"
            anchors.fill: parent
            LengthDetailView {
                objectName: "storedLengthView"
                anchors.fill: parent
                standard: ""
                lengthLimit: page.entry ? page.entry.lengthLimit : ""
                unit: page.entry ? page.entry.lengthUnit : ""
                result: page.entry ? page.entry.lengthResult : ({})
            }
        }
        TabPage {
            name: qsTr("Loss")
            iconFile: "icon_loss_24x24.png"
            anchors.fill: parent
            LossDetailView {
                objectName: "storedLossView"
                anchors.fill: parent
                lossLimit: page.entry ? page.entry.lossLimit : ""
                wavelength: page.entry ? page.entry.wavelength : ""
                results: page.entry ? page.entry.lossResults : ({})
                bidirectional: page.entry ? page.entry.isBidiTest === true : true
            }
        }
    }

    menu: Menu {
        MenuItem {
            id: infoItem
            text: qsTr("Info"); iconFile: "icon_info_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 1, "row": 1 }
            onTriggered: tabView.currentIndex = 0
        }
        MenuItem {
            id: lengthItem
            text: qsTr("Length"); iconFile: "icon_length_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 2, "row": 1 }
            onTriggered: tabView.currentIndex = 1
        }
        MenuItem {
            id: lossItem
            text: qsTr("Loss"); iconFile: "icon_loss_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 3, "row": 1 }
            onTriggered: tabView.currentIndex = 2
        }
    }
}
