import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Shared.Components 1.0

// The fibers the output is sent to while sweeping; not changeable while the light is on.
Page {
    id: page
    pageId: "main.fiberselection"
    titleIconFile: "icon_configuration_15x15.png"
    titleText: qsTr("Select fibers")
    defaultFocusItem: grid

    property int keptIndex: 0
    property alias grid: grid
    property alias doneButton: doneButton

    function toggle(i) {
        if (viewAdapter.lightSourceEngaged) {
            if (ApplicationWindow.notificationPopup)
                ApplicationWindow.notificationPopup.show(qsTr("Changing the selection is not possible while light source is on."),
                                                         page.style.colorBlueMedium, 2000)
            return
        }
        var selection = viewAdapter.fiberSelection.slice()
        if (i < 0 || i >= selection.length)
            return
        selection[i] = !selection[i]
        keptIndex = i
        viewAdapter.fiberSelection = selection
        grid.currentIndex = i
    }

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }

    Text {
        objectName: "instructionText"
        anchors { left: parent.left; leftMargin: 25; right: parent.right; rightMargin: 10; bottom: grid.top; bottomMargin: 16 }
        text: qsTr("Please select the fibers the output signal should be sent to.")
        wrapMode: Text.WordWrap
        font.pixelSize: page.style.fontPixelSizeM
        color: page.style.primaryTextColor
    }

    GridViewControl {
        id: grid
        objectName: "fiberGrid"
        anchors.centerIn: parent
        width: cellWidth * Math.max(1, Math.ceil(count / 2))
        height: cellHeight * 2
        cellWidth: 45
        cellHeight: 45
        interactive: false
        model: viewAdapter.fiberSelection
        onModelChanged: currentIndex = Math.min(page.keptIndex, count - 1)
        KeyNavigation.down: doneButton
        delegate: FiberSelectionButton {
            width: 44
            height: 44
            fiber: String(index + 1)
            text: fiber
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
            text: qsTr("Output enabled")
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
