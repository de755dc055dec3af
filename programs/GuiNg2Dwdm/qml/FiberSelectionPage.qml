import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Shared.Components 1.0

// The downstream channels that take part in pass/fail testing.
Page {
    id: page
    pageId: "main.fiberselection"
    titleIconFile: "icon_configuration_15x15.png"
    titleText: qsTr("Select Channels")
    defaultFocusItem: grid

    property alias grid: grid
    property alias doneButton: doneButton
    // the cell last toggled stays current when the new list rebuilds the grid
    property int keptIndex: 0

    function toggle(i) {
        var selection = viewAdapter.lossEvalSelection.slice()
        if (i < 0 || i >= selection.length)
            return
        selection[i] = !selection[i]
        keptIndex = i
        viewAdapter.lossEvalSelection = selection
        grid.currentIndex = i
    }

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }

    Text {
        objectName: "instructionText"
        anchors { left: parent.left; leftMargin: 25; right: parent.right; rightMargin: 10; bottom: grid.top; bottomMargin: 16 }
        text: qsTr("Please select Downstream channels for pass/fail testing.")
        wrapMode: Text.WordWrap
        font.pixelSize: page.style.fontPixelSizeM
        color: page.style.primaryTextColor
    }

    GridViewControl {
        id: grid
        objectName: "channelGrid"
        anchors.centerIn: parent
        width: cellWidth * Math.max(1, count)
        height: cellHeight * 2
        cellWidth: 45
        cellHeight: 45
        interactive: false
        model: viewAdapter.lossEvalSelection
        onModelChanged: currentIndex = Math.min(page.keptIndex, count - 1)
        KeyNavigation.down: doneButton
        delegate: FiberSelectionButton {
            width: 44
            height: 44
            fiber: String(index + 1)
            extraText: "OLT "
            text: extraText + fiber
            checkable: true
            checked: modelData === true
            onClicked: page.toggle(index)
        }
    }

    Row {
        anchors { left: parent.left; leftMargin: 10; bottom: parent.bottom; bottomMargin: 14 }
        spacing: 6
        Rectangle { width: 10; height: 10; anchors.verticalCenter: parent.verticalCenter; color: page.style.colorBlueMedium }
        Text {
            text: qsTr("Pass/Fail enabled")
            font.pixelSize: page.style.fontPixelSizeM
            color: page.style.primaryTextColor
        }
    }

    PushButton {
        id: doneButton
        objectName: "doneButton"
        anchors { right: parent.right; rightMargin: 10; bottom: parent.bottom; bottomMargin: 4 }
        width: 64
        height: 40
        circular: true
        flat: true
        text: qsTr("Done")
        KeyNavigation.up: grid
        onClicked: ApplicationWindow.popPage(page.pageId)
    }
}
