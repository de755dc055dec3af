import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Shared.Components 1.0

// Light on/off, the fiber row with sweep and stepping, the wavelengths and the menu.
Page {
    id: mainPage
    pageId: "main"
    titleIconFile: "icon_folder_15x15.png"
    titleText: viewAdapter.activeProjectName
    defaultFocusItem: lightButton

    readonly property bool engaged: viewAdapter.lightSourceEngaged
    readonly property bool sweeping: viewAdapter.sweepMode !== "OFF"

    property alias modeButton: modeButton
    property alias outputIndicator: outputIndicator
    property alias lightButton: lightButton
    property alias sweepButton: sweepButton
    property alias leftButton: leftButton
    property alias rightButton: rightButton
    property alias fiberIndicator: fiberIndicator
    property alias sourceGrid: sourceGrid

    function openPage(pageId, source) {
        mainMenu.close()
        ApplicationWindow.pushPage(pageId, source, {})
    }

    menu: Menu {
        id: mainMenu
        MenuItem {
            text: qsTr("Source Selection")
            iconFile: "icon_checkmark_24x24.png"
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 1, "row": 1 }
            onTriggered: mainPage.openPage("main.sourceselection", "qrc:/Qml/SourceSelectionPage.qml")
        }
        MenuItem {
            text: qsTr("Fiber Selection")
            iconFile: "icon_checkbox-on_24x24.png"
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 2, "row": 1 }
            onTriggered: mainPage.openPage("main.fiberselection", "qrc:/Qml/FiberSelectionPage.qml")
        }
        MenuItem {
            text: mainPage.engaged ? qsTr("Output Off") : qsTr("Output On")
            iconFile: "icon_laser-alert_24x24.png"
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 3, "row": 1 }
            onTriggered: viewAdapter.lightSourceEngaged = !viewAdapter.lightSourceEngaged
        }
    }

    Rectangle {
        anchors.fill: parent
        color: mainPage.style.colorGreySuperLight
    }

    Rectangle {
        id: topPanel
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 64
        color: mainPage.style.backgroundColor

        PushButton {
            id: modeButton
            objectName: "modeButton"
            circular: true
            width: 44; height: 44
            anchors { left: parent.left; leftMargin: 10; bottom: parent.bottom; bottomMargin: 10 }
            // shows the mode only
            isDisabled: true
            iconFile: viewAdapter.autoLambdaEnabled ? "icon_auto-lambda_24x24.png" : ""
            text: viewAdapter.autoLambdaEnabled
                  ? (viewAdapter.selectedSourceCount > 1 ? (viewAdapter.autoLambdaMode === "Multi" ? "Multi" : "Serial") : "Auto")
                  : viewAdapter.modulationMode
        }

        SourceOutputIndicator {
            id: outputIndicator
            objectName: "outputIndicator"
            anchors { left: modeButton.right; leftMargin: 8; top: parent.top; topMargin: 10 }
            active: true
            engaged: mainPage.engaged
            name: viewAdapter.outputName
            KeyNavigation.down: sweepButton
            KeyNavigation.left: lightButton
            KeyNavigation.right: lightButton
        }

        Column {
            objectName: "cautionText"
            visible: mainPage.engaged
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 14 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Caution!")
                font.pixelSize: mainPage.style.fontPixelSizeXL
                font.bold: true
                color: mainPage.style.primaryTextColor
            }
            Text {
                objectName: "radiationText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("LASER/LED radiation")
                font.pixelSize: mainPage.style.fontPixelSizeM
                color: mainPage.style.captionTextColor
            }
        }

        PushButton {
            id: lightButton
            objectName: "lightButton"
            circular: true
            width: 44; height: 44
            anchors { right: parent.right; rightMargin: 10; bottom: parent.bottom; bottomMargin: 10 }
            iconFile: "icon_laser-alert_24x24.png"
            engaged: mainPage.engaged
            KeyNavigation.down: rightButton.isDisabled ? sweepButton : rightButton
            KeyNavigation.left: outputIndicator
            KeyNavigation.right: outputIndicator
            onClicked: viewAdapter.lightSourceEngaged = !viewAdapter.lightSourceEngaged
        }
    }

    Row {
        id: fiberRow
        anchors { left: parent.left; right: parent.right; top: topPanel.bottom; topMargin: 1 }
        height: 49
        spacing: 1
        readonly property real buttonWidth: (width - indicatorFrame.width - 3) / 3 - 2

        Rectangle {
            id: indicatorFrame
            width: fiberIndicator.width + 8
            height: parent.height
            color: mainPage.sweeping ? mainPage.style.colorGreySuperDuperLight : mainPage.style.colorGreySuperLight
            FiberSelectionIndicator {
                id: fiberIndicator
                objectName: "fiberIndicator"
                anchors.centerIn: parent
                fiberSelectionModel: viewAdapter.fiberListModel
                isAutoSweepEnabled: mainPage.sweeping
                isSourceEngaged: mainPage.engaged
                selectedFiber: viewAdapter.selectedFiber
            }
        }
        PushButton {
            id: sweepButton
            objectName: "sweepButton"
            width: fiberRow.buttonWidth
            height: parent.height
            flat: true
            checkable: true
            checked: mainPage.sweeping
            iconFile: "icon_auto_24x24.png"
            KeyNavigation.up: lightButton
            KeyNavigation.down: sourceGrid
            KeyNavigation.left: rightButton
            KeyNavigation.right: leftButton
            onClicked: viewAdapter.toggleSweepMode()
            Text {
                objectName: "sweepText"
                x: 4
                y: 2
                text: sweepButton.checked ? "ON" : "OFF"
                font.pixelSize: mainPage.style.fontPixelSizeXS
                color: sweepButton.activeFocus ? mainPage.style.buttonForegroundFocused : mainPage.style.colorBlueMedium
            }
        }
        PushButton {
            id: leftButton
            objectName: "leftButton"
            width: fiberRow.buttonWidth
            height: parent.height
            flat: true
            iconFile: "icon_caret-left_36x36.png"
            isDisabled: mainPage.sweeping
            KeyNavigation.up: lightButton
            KeyNavigation.down: sourceGrid
            KeyNavigation.left: sweepButton
            KeyNavigation.right: rightButton
            onClicked: viewAdapter.decrementFiberSelection()
        }
        PushButton {
            id: rightButton
            objectName: "rightButton"
            width: fiberRow.buttonWidth
            height: parent.height
            flat: true
            iconFile: "icon_caret-right_36x36.png"
            isDisabled: mainPage.sweeping
            KeyNavigation.up: lightButton
            KeyNavigation.down: sourceGrid
            KeyNavigation.left: leftButton
            KeyNavigation.right: sweepButton
            onClicked: viewAdapter.incrementFiberSelection()
        }
    }

    Rectangle {
        id: separator
        anchors { left: parent.left; right: parent.right; top: fiberRow.bottom }
        height: 1
        color: mainPage.style.colorGreySuperLight
    }

    GridViewControl {
        id: sourceGrid
        objectName: "sourceGrid"
        anchors { left: parent.left; right: parent.right; top: separator.bottom; topMargin: 1 }
        height: cellHeight * (count > 2 ? 2 : 1)
        cellWidth: 160
        cellHeight: 52
        interactive: false
        model: viewAdapter.lightSourceListModel
        KeyNavigation.up: sweepButton
        delegate: SourceSelectionButton {
            width: 159
            height: 51
            checkable: true
            checked: modelData.selected
            engaged: modelData.engaged
            level: modelData.level
            wavelength: modelData.wavelength
            onClicked: viewAdapter.toggleLightSourceSelection(modelData.index)
        }
    }

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: sourceGrid.bottom; bottom: parent.bottom }
        color: mainPage.style.backgroundColor
    }
}
