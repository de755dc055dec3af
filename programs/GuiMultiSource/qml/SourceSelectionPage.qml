import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The sources with a selection switch each.
Page {
    id: page
    pageId: "main.sourceselection"
    titleIconFile: "icon_folder_15x15.png"
    titleText: viewAdapter.getAppName(viewAdapter.appId) + ApplicationWindow.statusBar.titleSeparator
               + qsTr("Source Selection")
    defaultFocusItem: list

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }

    ListViewControl {
        id: list
        objectName: "sourceList"
        anchors.fill: parent
        model: viewAdapter.lightSourceListModel
        delegate: ItemDelegate {
            caption: qsTr("Source - ") + modelData.wavelength + qsTr(" nm")
            captionColor: style.secondaryTextColor
            iconText: "S"
            iconFile: "icon_circle_26x26.png"
            text: modelData.selected ? qsTr("Selected") : qsTr("Deselected")
            actionIconFile: modelData.selected ? "icon_switch-on_36x36.png" : "icon_switch-off_36x36.png"
            onSelected: viewAdapter.toggleLightSourceSelection(index)
            onSelectedClicked: viewAdapter.toggleLightSourceSelection(index)
        }
    }
}
