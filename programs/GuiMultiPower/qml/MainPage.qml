import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Shared.Components 1.0
// this program's TableView.qml, not Qt Quick's type of that name
import "." as Local

// The twelve powers as bars or as a table, the mode slider, zoom and y-scaling, the limit or
// reference line and the menu.
Page {
    id: mainPage
    objectName: "mainPage"
    pageId: "main"
    titleIconFile: "icon_folder_15x15.png"
    titleText: viewAdapter.activeProjectName
    defaultFocusItem: viewButton

    property bool tableShown: false
    property bool zoomed: false
    readonly property string mode: viewAdapter.measurementMode
    readonly property bool passFail: mode === "PassFail"
    readonly property bool relative: mode === "Relative"
    readonly property string wavelength: viewAdapter.wavelength1
    readonly property real yScaling: {
        var v = Number(viewAdapter.guiPreferences.relativeModeYScaling)
        return isFinite(v) && v > 0 ? v : 0.1
    }
    readonly property bool referenceMatches: wavelength === viewAdapter.powerReferenceWavelength
    readonly property int storedCount: viewAdapter.storageMapDataModel.length
    // the limit of the active configuration at the selected wavelength (re-read with the results)
    property string limitText: viewAdapter.powerLimitText(wavelength)
    property int currentFiber: 0

    property alias viewButton: viewButton
    property alias barGraph: barGraph
    property alias tableView: tableView
    property alias selectionDialog: selectionDialog

    function openPage(pageId, source) {
        mainMenu.close()
        ApplicationWindow.pushPage(pageId, source, {})
    }
    function openSelection(dialogId, title, value, model) {
        mainMenu.close()
        selectionDialog.open({ "dialogId": dialogId, "titleText": title, "value": value, "selectionModel": model })
    }

    onUpdateResultData: {
        viewAdapter.updateResults()
        limitText = viewAdapter.powerLimitText(wavelength)
    }
    onWavelengthChanged: limitText = viewAdapter.powerLimitText(wavelength)

    property list<ModelItem> modeItems: [
        ModelItem { value: "Relative"; text: qsTr("REL") },
        ModelItem { value: "Absolute"; text: qsTr("ABS") },
        ModelItem { value: "PassFail"; text: qsTr("P/F") }
    ]
    property list<ModelItem> scalingItems: [
        ModelItem { value: "0.1"; text: "0.1 dB"; iconFile: "icon_circle_26x26.png"; iconText: "Y" },
        ModelItem { value: "0.2"; text: "0.2 dB"; iconFile: "icon_circle_26x26.png"; iconText: "Y" },
        ModelItem { value: "0.5"; text: "0.5 dB"; iconFile: "icon_circle_26x26.png"; iconText: "Y" },
        ModelItem { value: "1.0"; text: "1.0 dB"; iconFile: "icon_circle_26x26.png"; iconText: "Y" },
        ModelItem { value: "2.0"; text: "2.0 dB"; iconFile: "icon_circle_26x26.png"; iconText: "Y" },
        ModelItem { value: "5.0"; text: "5.0 dB"; iconFile: "icon_circle_26x26.png"; iconText: "Y" },
        ModelItem { value: "10.0"; text: "10.0 dB"; iconFile: "icon_circle_26x26.png"; iconText: "Y" }
    ]

    dialogs: [
        SingleSelectionInputDialog {
            id: selectionDialog
            onAccepted: {
                if (dialogId === "WAVELENGTH")
                    viewAdapter.wavelength1 = newValue
                else if (dialogId === "Y_SCALING")
                    viewAdapter.setGuiPreferences("relativeModeYScaling", newValue)
            }
        }
    ]

    menu: Menu {
        id: mainMenu
        MenuItem {
            text: qsTr("Reset Peak")
            iconFile: "icon_reset-diagram_24x24.png"
            disabled: !viewAdapter.peakHoldEnabled
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 1, "row": 1 }
            onTriggered: { mainMenu.close(); viewAdapter.resetPeakValues() }
        }
        MenuItem {
            text: qsTr("Set Reference")
            iconFile: "icon_set-reference_24x24.png"
            disabled: !viewAdapter.canSetTestReference
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 2, "row": 1 }
            onTriggered: {
                mainMenu.close()
                viewAdapter.setTestReference()
                viewAdapter.measurementMode = "Relative"
            }
        }
        MenuItem {
            text: qsTr("Wavelength")
            iconFile: "icon_wavelength_24x24.png"
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 3, "row": 1 }
            onTriggered: mainPage.openSelection("WAVELENGTH", qsTr("Select a wavelength"), viewAdapter.wavelength1,
                                                viewAdapter.wavelengthListModel)
        }
        MenuItem {
            text: qsTr("Settings")
            iconFile: "icon_configuration_24x24.png"
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 1, "row": 2 }
            onTriggered: mainPage.openPage("main.measurementsettings", "qrc:/Qml/MeasurementSettingsPage.qml")
        }
        MenuItem {
            text: qsTr("Test Configuration")
            iconFile: "icon_edit_24x24.png"
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 2, "row": 2 }
            onTriggered: mainPage.openPage("main.testconfigurationlist", "qrc:/Qml/TestConfigurationListPage.qml")
        }
        MenuItem {
            caption: qsTr("Test Result Storage")
            iconFile: "icon_circle_26x26.png"
            iconText: "TRS"
            type: ModelItem.DetailItem
            text: mainPage.storedCount === 0 ? qsTr("No stored test results")
                                             : (mainPage.storedCount === 1 ? qsTr("1 stored test result")
                                                                          : mainPage.storedCount + qsTr(" stored test results"))
            onTriggered: mainPage.openPage("main.testresultlist", "qrc:/Qml/TestResultListPage.qml")
        }
    }

    Rectangle {
        anchors.fill: parent
        color: mainPage.style.backgroundColor
    }

    Rectangle {
        id: topPanel
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 42
        color: mainPage.style.colorGreySuperLight

        PushButton {
            id: viewButton
            objectName: "viewButton"
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            width: 38; height: 38
            flat: true
            iconFile: mainPage.tableShown ? "icon_graph_24x24.png" : "icon_table_24x24.png"
            KeyNavigation.right: modeSlider
            onClicked: mainPage.tableShown = !mainPage.tableShown
        }
        SelectionSlider {
            id: modeSlider
            objectName: "modeSlider"
            anchors { left: viewButton.right; leftMargin: 6; verticalCenter: parent.verticalCenter }
            height: 38
            model: mainPage.modeItems
            value: mainPage.mode
            onSelected: viewAdapter.measurementMode = newValue
        }
        PushButton {
            id: zoomButton
            objectName: "zoomButton"
            anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
            width: 38; height: 38
            flat: true
            visible: mainPage.passFail && !mainPage.tableShown
            iconFile: mainPage.zoomed ? "icon_zoom-out_24x24.png" : "icon_zoom-in_24x24.png"
            onClicked: mainPage.zoomed = !mainPage.zoomed
        }
        Row {
            anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
            spacing: 2
            visible: mainPage.relative && !mainPage.tableShown
            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: mainPage.style.iconPathGreyDark + "icon_y-axis-scaling_7x16.png"
            }
            PushButton {
                id: scalingButton
                objectName: "scalingButton"
                width: 72; height: 38
                flat: true
                text: viewAdapter.guiPreferences.relativeModeYScaling + " dB"
                onClicked: mainPage.openSelection("Y_SCALING", qsTr("Select a y-axis scaling"),
                                                  String(viewAdapter.guiPreferences.relativeModeYScaling),
                                                  mainPage.scalingItems)
            }
        }
    }

    Item {
        id: barGraph
        objectName: "barGraph"
        anchors { left: parent.left; right: parent.right; top: topPanel.bottom; bottom: bottomLine.top; margins: 4 }
        visible: !mainPage.tableShown
        readonly property bool barsShown: !mainPage.relative || mainPage.referenceMatches
        readonly property real origin: mainPage.relative ? 0 : -50
        readonly property real barBase: mainPage.relative ? -mainPage.yScaling : -50
        readonly property real topValue: mainPage.relative ? mainPage.yScaling : 0

        // centre line of the relative scale
        Rectangle {
            visible: mainPage.relative && barGraph.barsShown
            x: 0
            width: parent.width
            height: 1
            y: (barGraph.height - 30) / 2
            color: mainPage.style.colorGreyMedium
        }
        Row {
            id: bars
            objectName: "bars"
            anchors.fill: parent
            spacing: 2
            visible: barGraph.barsShown
            Repeater {
                id: barRepeater
                model: viewAdapter.powerResultsWlen1
                Item {
                    id: column
                    objectName: "bar" + (index + 1)
                    width: (bars.width - 11 * bars.spacing) / 12
                    height: bars.height
                    readonly property real number: Number(model.power)
                    readonly property real barValue: model.isOver ? barGraph.topValue
                        : model.isInRange && model.isValid && isFinite(number) ? number : barGraph.origin
                    readonly property color fiberColor: {
                        if (mainPage.passFail) {
                            if (!model.isEvaluationEnabled)
                                return mainPage.style.colorGreyMedium
                            return model.isValid && model.isPass ? mainPage.style.colorGreenMedium : mainPage.style.colorRedMedium
                        }
                        if (mainPage.relative)
                            return model.isValid ? mainPage.style.colorBlueMedium : mainPage.style.colorGreyMedium
                        return mainPage.style.colorBlueMedium
                    }
                    readonly property bool current: index === mainPage.currentFiber
                    // the current fiber's reading, readable above its bar and kept inside the graph
                    Text {
                        objectName: "barLabel"
                        x: Math.max(-column.x, Math.min((column.width - width) / 2, bars.width - column.x - width))
                        y: 0
                        visible: column.current
                        // a number with its unit; a status text ("LOW", "HIGH", "N/A") alone
                        text: /[0-9]/.test(String(model.power)) ? model.power + (mainPage.relative ? " dB" : " dBm") : model.power
                        font.pixelSize: mainPage.style.fontPixelSizeXXL
                        font.bold: true
                        color: mainPage.style.primaryTextColor
                    }
                    SegmentedBar {
                        objectName: "segmentedBar"
                        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 22; bottom: patch.top; bottomMargin: 2 }
                        orientation: SegmentedBar.Vertical
                        origin: barGraph.origin
                        base: barGraph.barBase
                        value: column.barValue
                        segments: mainPage.relative
                                  ? [relFirst, relSecond]
                                  : [absFirst, absSecond]
                        Behavior on value { NumberAnimation { duration: 100 } }
                        BarSegment { id: absFirst; range: 40; spanFactor: 10
                                     color: mainPage.passFail && !model.isEvaluationEnabled ? mainPage.style.colorGreyLight : mainPage.style.colorBlueMedium }
                        BarSegment { id: absSecond; range: 10; spanFactor: mainPage.zoomed ? 100 : 1
                                     color: mainPage.passFail && !model.isEvaluationEnabled ? mainPage.style.colorGreyLight : mainPage.style.colorBlueMedium }
                        BarSegment { id: relFirst; range: 0; spanFactor: 1; color: mainPage.style.colorBlueMedium }
                        BarSegment { id: relSecond; range: 2 * mainPage.yScaling; spanFactor: 1; color: mainPage.style.colorBlueMedium }
                    }
                    Rectangle {
                        id: patch
                        objectName: "fiberPatch"
                        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                        height: 14
                        color: column.fiberColor
                        opacity: column.current ? 1 : 0.3
                    }
                    // the number stays readable on the faint patches
                    Text {
                        objectName: "fiberNumber"
                        anchors.centerIn: patch
                        text: index + 1
                        font.pixelSize: mainPage.style.fontPixelSizeXS
                        // on the opaque patch: white on blue and red, dark on green and grey
                        color: column.current && (Qt.colorEqual(column.fiberColor, mainPage.style.colorBlueMedium)
                                                  || Qt.colorEqual(column.fiberColor, mainPage.style.colorRedMedium))
                               ? mainPage.style.primaryTextColorInverted : mainPage.style.colorGreySuperDark
                    }
                    MouseArea { anchors.fill: patch; onClicked: mainPage.currentFiber = index }
                }
            }
        }
        EmptyStateIndicator {
            objectName: "noReference"
            anchors.fill: parent
            visible: !barGraph.barsShown
            iconFile: "icon_set-reference_24x24.png"
            messageText: qsTr("No Reference Values")
            descriptionText: qsTr("Please set an new reference at ") + mainPage.wavelength + "nm"
        }
    }

    Local.TableView {
        id: tableView
        objectName: "tableView"
        anchors { left: parent.left; right: parent.right; top: topPanel.bottom; bottom: bottomLine.top }
        visible: mainPage.tableShown
        model: viewAdapter.powerResultsWlen1
        measurementMode: mainPage.mode
    }

    Rectangle {
        id: bottomLine
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 24
        color: mainPage.style.colorGreySuperLight
        Row {
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            visible: mainPage.passFail || mainPage.relative
            Text {
                objectName: "bottomCaption"
                anchors.verticalCenter: parent.verticalCenter
                text: mainPage.passFail ? qsTr("Limit") : qsTr("Ref.")
                font.pixelSize: mainPage.style.fontPixelSizeM
                color: mainPage.style.captionTextColor
            }
            MeasurementValue {
                objectName: "bottomValue"
                anchors.verticalCenter: parent.verticalCenter
                value: mainPage.passFail ? mainPage.limitText : viewAdapter.powerReferenceWavelength
                unit: mainPage.passFail ? " dBm" : " nm"
                valueFont.pixelSize: mainPage.style.fontPixelSizeM
                unitFont.pixelSize: mainPage.style.fontPixelSizeM
            }
        }
        Row {
            anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            spacing: 4
            Image {
                objectName: "peakHoldIcon"
                anchors.verticalCenter: parent.verticalCenter
                visible: viewAdapter.peakHoldEnabled
                source: mainPage.style.iconPathGreyDark + "icon_peak-hold_24x24.png"
            }
            MeasurementValue {
                objectName: "wavelengthLegend"
                anchors.verticalCenter: parent.verticalCenter
                value: mainPage.wavelength
                unit: " nm"
                valueFont.pixelSize: mainPage.style.fontPixelSizeM
                unitFont.pixelSize: mainPage.style.fontPixelSizeM
            }
        }
    }

    Component.onCompleted: viewAdapter.updateResults()
}
