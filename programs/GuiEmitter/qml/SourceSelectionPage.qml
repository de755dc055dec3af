import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The sources of the active output with a selection switch each; with none selected (no output
// active) those of the first output, so that one can be chosen here.
Page {
    id: page
    pageId: "main.sourceselection"
    titleIconFile: "icon_folder_15x15.png"
    titleText: viewAdapter.getAppName(viewAdapter.appId) + ApplicationWindow.statusBar.titleSeparator
               + qsTr("Select source(s)")
    defaultFocusItem: list

    readonly property int activeOutput: viewAdapter.activeOutput
    readonly property var sources: activeOutput === 2 ? viewAdapter.lightSourceListModelOutput2
                                                      : viewAdapter.lightSourceListModelOutput1

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }

    ListViewControl {
        id: list
        objectName: "sourceList"
        anchors.fill: parent
        model: page.sources
        delegate: ItemDelegate {
            caption: qsTr("Source - ") + modelData.wavelength + qsTr(" nm")
            captionColor: style.secondaryTextColor
            iconText: "S"
            iconFile: "icon_circle_26x26.png"
            text: modelData.selected ? qsTr("Selected") : qsTr("Deselected")
            actionIconFile: modelData.selected ? "icon_switch-on_36x36.png" : "icon_switch-off_36x36.png"
            onSelected: page.toggle(index)
            onSelectedClicked: page.toggle(index)
        }
    }

    function toggle(row) {
        var item = sources[row]
        if (item)
            viewAdapter.toggleLightSourceSelection(item.index)
    }
}
