import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// One tab per output with a level dial per source of that output.
Page {
    id: page
    pageId: "main.outputlevelsetting"
    titleIconFile: "icon_configuration_15x15.png"
    titleText: viewAdapter.getAppName(viewAdapter.appId) + ApplicationWindow.statusBar.titleSeparator
               + qsTr("Set output level")
    defaultFocusItem: tabView

    property alias tabView: tabView
    property alias grid1: grid1
    property alias grid2: grid2
    readonly property var currentGrid: tabView.currentIndex === 1 ? grid2 : grid1
    readonly property bool editing: currentGrid.currentItem ? currentGrid.currentItem.isSelected : false

    // Steps the item's level from its current text, rounded to the hundredth the process keeps.
    function step(item, delta) {
        var level = Number(item.level)
        if (isNaN(level))
            return
        viewAdapter.setLightSourceLevel(item.index, Math.round((level + delta) * 100) / 100)
    }

    function deselect() {
        for (var g = 0; g < 2; ++g) {
            var grid = g === 0 ? grid1 : grid2
            if (grid.currentItem)
                grid.currentItem.isSelected = false
        }
    }

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }

    // A click anywhere outside the dial in edit mode leaves edit mode.
    MouseArea {
        anchors.fill: parent
        enabled: page.editing
        z: 1
        onClicked: page.deselect()
    }

    Component {
        id: dialDelegate
        OutputLevelSettingDelegate {
            source: modelData
            isDimmed: GridView.view.currentItem !== null && GridView.view.currentItem !== this
                      && GridView.view.currentItem.isSelected
            onClicked: GridView.view.currentIndex = index
            onIncrementFine: page.step(modelData, 0.01)
            onDecrementFine: page.step(modelData, -0.01)
            onIncrementCoarse: page.step(modelData, 1.0)
            onDecrementCoarse: page.step(modelData, -1.0)
        }
    }

    TabView {
        id: tabView
        objectName: "levelTabs"
        anchors.fill: parent
        focus: true
        onCurrentIndexChanged: page.deselect()

        TabPage {
            id: tab1
            name: viewAdapter.nameOutput1
            iconFile: "icon_output_24x24.png"
            GridViewControl {
                id: grid1
                objectName: "levelGrid1"
                anchors { fill: parent; leftMargin: 12 }
                cellWidth: 90
                cellHeight: 100
                focus: true
                model: viewAdapter.lightSourceListModelOutput1
                delegate: dialDelegate
            }
        }
        TabPage {
            id: tab2
            name: viewAdapter.nameOutput2
            iconFile: "icon_output_24x24.png"
            GridViewControl {
                id: grid2
                objectName: "levelGrid2"
                anchors { fill: parent; leftMargin: 12 }
                cellWidth: 90
                cellHeight: 100
                focus: true
                model: viewAdapter.lightSourceListModelOutput2
                delegate: dialDelegate
            }
        }
    }
    // The second tab only where the source has two outputs.
    Item {
        id: unusedTabs
        visible: false
    }
    Component.onCompleted: {
        if (viewAdapter.outputCount <= 1)
            tab2.parent = unusedTabs
    }
}
