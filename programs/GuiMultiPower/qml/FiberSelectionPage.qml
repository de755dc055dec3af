import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Shared.Components 1.0

// The fibers the configuration being edited judges in pass/fail mode.
Page {
    id: page
    pageId: "main.testconfigurationlist.edittestconfiguration.fiberselection"
    titleIconFile: "icon_configuration_15x15.png"
    titleText: qsTr("Select fibers")
    defaultFocusItem: grid

    readonly property var configuration: viewAdapter.selectedTestConfiguration
    // the configuration's property that holds the selection (a GUI that names it otherwise passes it in)
    property string selectionProperty: "evalSelection"
    readonly property var selection: configuration[selectionProperty] || []
    property int keptIndex: 0

    property alias grid: grid
    property alias doneButton: doneButton

    // The whole list goes back with the one entry negated.
    function toggle(i) {
        var list = page.selection.slice()
        while (list.length < 12)
            list.push(false)
        if (i < 0 || i >= list.length)
            return
        list[i] = !list[i]
        keptIndex = i
        page.configuration[page.selectionProperty] = list
        grid.currentIndex = i
    }

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }

    Text {
        objectName: "instructionText"
        anchors { left: parent.left; leftMargin: 25; right: parent.right; rightMargin: 10; bottom: grid.top; bottomMargin: 10 }
        text: qsTr("Please select the fibers for pass/fail testing.")
        wrapMode: Text.WordWrap
        font.pixelSize: page.style.fontPixelSizeM
        color: page.style.primaryTextColor
    }

    GridViewControl {
        id: grid
        objectName: "fiberGrid"
        anchors.centerIn: parent
        width: cellWidth * 6
        height: cellHeight * 2
        cellWidth: 45
        cellHeight: 45
        interactive: false
        model: 12
        KeyNavigation.down: doneButton
        delegate: FiberSelectionButton {
            width: 44
            height: 44
            fiber: String(index + 1)
            text: fiber
            checkable: true
            checked: page.selection[index] === true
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
