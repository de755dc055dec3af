import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The last test in detail: length, and the losses at both wavelengths, one tab each.
Page {
    id: root
    objectName: "detailPage"
    pageId: "main.detail"
    titleText: qsTr("Detail View")
    titleIconFile: "icon_detail-view_24x24.png"
    defaultFocusItem: tabView

    property int initialTab: 0
    readonly property var config: viewAdapter.activeTestConfiguration
    property var lengthResult: viewAdapter.lengthResult
    property var loss1: viewAdapter.lossResultsWlen1
    property var loss2: viewAdapter.lossResultsWlen2
    property alias tabView: tabView

    onUpdateResultData: {
        lengthResult = viewAdapter.lengthResult
        loss1 = viewAdapter.lossResultsWlen1
        loss2 = viewAdapter.lossResultsWlen2
    }
    Component.onCompleted: tabView.currentIndex = initialTab

    TabView {
        id: tabView
        objectName: "detailTabs"
        anchors.fill: parent
        onCurrentIndexChanged: {
            lengthItem.isCurrentItem = currentIndex === 0
            loss1Item.isCurrentItem = currentIndex === 1
            loss2Item.isCurrentItem = currentIndex === 2
        }
        TabPage {
            name: qsTr("Length")
            iconFile: "icon_length_24x24.png"
            anchors.fill: parent
            LengthDetailView {
                objectName: "lengthDetailView"
                anchors.fill: parent
                standard: root.config.standard.value
                lengthLimit: String(root.config.lengthLimit.value)
                unit: viewAdapter.lengthUnit
                result: root.lengthResult
                remoteTest: root.config.isLocalRemoteTest
            }
        }
        TabPage {
            name: viewAdapter.wavelength1 + " nm"
            iconFile: "icon_loss_24x24.png"
            anchors.fill: parent
            LossDetailView {
                objectName: "lossDetailView1"
                anchors.fill: parent
                standard: root.config.standard.value
                lossLimit: viewAdapter.lossLimitWlen1
                wavelength: viewAdapter.wavelength1
                results: root.loss1
                bidirectional: root.config.direction.value === "Bi"
                remoteTest: root.config.isLocalRemoteTest
            }
        }
        TabPage {
            name: viewAdapter.wavelength2 + " nm"
            iconFile: "icon_loss_24x24.png"
            anchors.fill: parent
            LossDetailView {
                objectName: "lossDetailView2"
                anchors.fill: parent
                standard: root.config.standard.value
                lossLimit: viewAdapter.lossLimitWlen2
                wavelength: viewAdapter.wavelength2
                results: root.loss2
                bidirectional: root.config.direction.value === "Bi"
                remoteTest: root.config.isLocalRemoteTest
            }
        }
    }

    menu: Menu {
        MenuItem {
            id: lengthItem
            text: qsTr("Length"); iconFile: "icon_length_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 1, "row": 1 }
            onTriggered: tabView.currentIndex = 0
        }
        MenuItem {
            id: loss1Item
            text: viewAdapter.wavelength1 + " nm"; iconFile: "icon_loss_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 2, "row": 1 }
            onTriggered: tabView.currentIndex = 1
        }
        MenuItem {
            id: loss2Item
            text: viewAdapter.wavelength2 + " nm"; iconFile: "icon_loss_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 3, "row": 1 }
            onTriggered: tabView.currentIndex = 2
        }
    }
}
