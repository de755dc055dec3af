import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Shared.Components 1.0

// Outputs, light on/off, modulation and wavelength identification, the sources of the active
// output and the menu with the output, modulation and identification dialogs.
Page {
    id: mainPage
    pageId: "main"
    titleIconFile: "icon_folder_15x15.png"
    titleText: viewAdapter.activeProjectName
    defaultFocusItem: lightButton

    readonly property int activeOutput: viewAdapter.activeOutput
    readonly property bool engaged: viewAdapter.sourceEngaged
    readonly property bool identification: viewAdapter.autoLambdaEnabled
    readonly property int selectedCount: viewAdapter.selectedSourceCount
    readonly property var sources: activeOutput === 2 ? viewAdapter.lightSourceListModelOutput2
                                                      : viewAdapter.lightSourceListModelOutput1

    property alias modeButton: modeButton
    property alias output1Indicator: output1Indicator
    property alias output2Indicator: output2Indicator
    property alias lightButton: lightButton
    property alias sourceGrid: sourceGrid
    property alias emptyState: emptyState
    property alias modeBadge: modeBadge
    property alias selectionDialog: selectionDialog

    // The menu closes before a page or a dialog opens from it.
    function openPage(pageId, source) {
        mainMenu.close()
        ApplicationWindow.pushPage(pageId, source, {})
    }

    // Fewer than two sources: CW -> 270 Hz -> 1 kHz -> 2 kHz -> identification -> CW.
    // Two or more: identification toggles between multi and serial.
    function modeStep() {
        if (selectedCount < 2) {
            if (identification) {
                viewAdapter.modulationMode = "CW"
                viewAdapter.autoLambdaEnabled = false
                return
            }
            var mode = viewAdapter.modulationMode
            if (mode === "CW")
                viewAdapter.modulationMode = "270 Hz"
            else if (mode === "270 Hz")
                viewAdapter.modulationMode = "1 kHz"
            else if (mode === "1 kHz")
                viewAdapter.modulationMode = "2 kHz"
            else {
                viewAdapter.modulationMode = "CW"
                viewAdapter.autoLambdaEnabled = true
            }
        } else {
            viewAdapter.autoLambdaMode = viewAdapter.autoLambdaMode === "Multi" ? "Serial" : "Multi"
        }
    }

    function openSelection(dialogId, title, value, model) {
        mainMenu.close()
        selectionDialog.open({ "dialogId": dialogId, "titleText": title, "value": value, "selectionModel": model })
    }

    property list<ModelItem> outputItems: [
        ModelItem { value: 1; text: qsTr("Output 1"); description: viewAdapter.nameOutput1 + qsTr(" Output")
                    iconFile: "icon_circle_26x26.png"; iconText: qsTr("O1") },
        ModelItem { value: 2; text: qsTr("Output 2"); description: viewAdapter.nameOutput2 + qsTr(" Output")
                    iconFile: "icon_circle_26x26.png"; iconText: "O2" }
    ]
    property list<ModelItem> modulationItems: [
        ModelItem { value: "CW"; iconText: qsTr("CW"); text: qsTr("Continuos Wave (CW)"); iconFile: "icon_circle_26x26.png" },
        ModelItem { value: "270 Hz"; iconText: "270"; text: "270 Hz"; iconFile: "icon_circle_26x26.png" },
        ModelItem { value: "1 kHz"; iconText: "1k"; text: "1 kHz"; iconFile: "icon_circle_26x26.png" },
        ModelItem { value: "2 kHz"; iconText: "2k"; text: "2 kHz"; iconFile: "icon_circle_26x26.png" }
    ]
    property list<ModelItem> autoLambdaItems: [
        ModelItem { value: "OFF"; text: qsTr("Off"); description: qsTr("Single source only. No Auto-λ ID.")
                    iconText: qsTr("O"); iconFile: "icon_circle_26x26.png" },
        ModelItem { value: "Multi"; text: qsTr("Multi-λ"); description: qsTr("Fendrake, Fendrake Fiber")
                    iconText: qsTr("Mλ"); iconFile: "icon_circle_26x26.png" },
        ModelItem { value: "Serial"; text: qsTr("Serial-λ"); description: qsTr("Vorrel")
                    iconText: qsTr("Sλ"); iconFile: "icon_circle_26x26.png" }
    ]

    dialogs: [
        SingleSelectionInputDialog {
            id: selectionDialog
            onAccepted: {
                if (dialogId === "AUTOLAMBDA") {
                    if (newValue === "OFF") {
                        viewAdapter.autoLambdaEnabled = false
                    } else {
                        viewAdapter.autoLambdaEnabled = true
                        viewAdapter.autoLambdaMode = newValue
                    }
                } else if (dialogId === "MODULATION") {
                    viewAdapter.modulationMode = newValue
                } else if (dialogId === "OUTPUT") {
                    viewAdapter.activeOutput = newValue
                }
            }
        }
    ]

    menu: Menu {
        id: mainMenu
        MenuItem {
            text: qsTr("Source Selection")
            iconFile: "icon_checkmark_24x24.png"
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 1, "row": 1 }
            onTriggered: mainPage.openPage("main.sourceselection", "qrc:/SourceSelectionPage.qml")
        }
        MenuItem {
            text: qsTr("Output Selection")
            iconFile: "icon_output_24x24.png"
            visible: viewAdapter.outputCount > 1
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 2, "row": 1 }
            onTriggered: mainPage.openSelection("OUTPUT", qsTr("Select output"), viewAdapter.activeOutput,
                                                mainPage.outputItems)
        }
        MenuItem {
            text: mainPage.engaged ? qsTr("Output Off") : qsTr("Output On")
            iconFile: "icon_laser-alert_24x24.png"
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 3, "row": 1 }
            onTriggered: viewAdapter.sourceEngaged = !viewAdapter.sourceEngaged
        }
        MenuItem {
            text: qsTr("Modulation")
            iconFile: "icon_modulation_24x24.png"
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 1, "row": 2 }
            onTriggered: mainPage.openSelection("MODULATION", qsTr("Set modulation"), viewAdapter.modulationMode,
                                                mainPage.modulationItems)
        }
        MenuItem {
            text: qsTr("Auto-λ")
            iconFile: "icon_auto-lambda_24x24.png"
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 2, "row": 2 }
            onTriggered: mainPage.openSelection("AUTOLAMBDA", qsTr("Set auto lambda mode"),
                                                mainPage.identification ? viewAdapter.autoLambdaMode : "OFF",
                                                mainPage.autoLambdaItems)
        }
        MenuItem {
            text: qsTr("Level Adjustment")
            iconFile: "icon_level_24x24.png"
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 3, "row": 2 }
            onTriggered: mainPage.openPage("main.outputlevelsetting", "qrc:/OutputLevelSettingPage.qml")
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
            iconFile: mainPage.identification ? "icon_auto-lambda_24x24.png" : ""
            text: mainPage.identification ? "" : viewAdapter.modulationMode
            KeyNavigation.right: output1Indicator
            KeyNavigation.left: lightButton
            KeyNavigation.down: sourceGrid
            onClicked: mainPage.modeStep()

            RoundedTextBadge {
                id: modeBadge
                objectName: "modeBadge"
                anchors { right: parent.right; bottom: parent.bottom; rightMargin: -4; bottomMargin: -4 }
                visible: mainPage.selectedCount > 1
                color: mainPage.style.colorBlueMedium
                borderColor: mainPage.style.colorGreySuperLight
                textColor: mainPage.style.primaryTextColorInverted
                text: viewAdapter.autoLambdaMode === "Multi" ? "M" : "S"
            }
        }

        SourceOutputIndicator {
            id: output1Indicator
            objectName: "output1Indicator"
            anchors { left: modeButton.right; leftMargin: 8; top: parent.top; topMargin: 10 }
            active: mainPage.activeOutput === 1
            engaged: mainPage.engaged
            name: viewAdapter.nameOutput1
            KeyNavigation.left: modeButton
            KeyNavigation.right: output2Indicator.visible ? output2Indicator : lightButton
            KeyNavigation.down: sourceGrid
            onClicked: viewAdapter.activeOutput = 1
        }

        SourceOutputIndicator {
            id: output2Indicator
            objectName: "output2Indicator"
            anchors { right: lightButton.left; rightMargin: 8; top: parent.top; topMargin: 10 }
            active: mainPage.activeOutput === 2
            engaged: mainPage.engaged
            name: viewAdapter.nameOutput2
            visible: viewAdapter.outputCount > 1
            KeyNavigation.left: output1Indicator
            KeyNavigation.right: lightButton
            KeyNavigation.down: sourceGrid
            onClicked: viewAdapter.activeOutput = 2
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
            isDisabled: mainPage.activeOutput === 0
            KeyNavigation.left: output2Indicator.visible ? output2Indicator : output1Indicator
            KeyNavigation.right: modeButton
            KeyNavigation.down: sourceGrid
            onClicked: viewAdapter.sourceEngaged = !viewAdapter.sourceEngaged
        }
    }

    GridViewControl {
        id: sourceGrid
        objectName: "sourceGrid"
        anchors { left: parent.left; right: parent.right; top: topPanel.bottom; topMargin: 1 }
        height: cellHeight * (count > 2 ? 2 : 1)
        cellWidth: 160
        cellHeight: 52
        interactive: false
        visible: mainPage.activeOutput !== 0
        model: mainPage.sources
        KeyNavigation.up: lightButton
        delegate: SourceSelectionButton {
            width: 159
            height: 51
            visible: modelData.output === mainPage.activeOutput
            checkable: true
            checked: modelData.selected
            engaged: modelData.engaged
            level: modelData.level
            wavelength: modelData.wavelength
            onClicked: viewAdapter.toggleLightSourceSelection(modelData.index)
        }
    }

    EmptyStateIndicator {
        id: emptyState
        objectName: "emptyState"
        anchors { left: parent.left; right: parent.right; top: topPanel.bottom; bottom: parent.bottom; bottomMargin: 40 }
        visible: mainPage.activeOutput === 0
        iconFile: "icon_output_24x24.png"
        messageText: qsTr("No Output Selected")
        descriptionText: qsTr("Please select an output first.")
    }
}
