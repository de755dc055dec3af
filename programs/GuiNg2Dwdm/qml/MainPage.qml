import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The five inputs with their verdicts and powers, the PON type and location, the location dialog
// and the menu.
Page {
    id: mainPage
    pageId: "main"
    titleIconFile: "icon_folder_15x15.png"
    titleText: viewAdapter.activeProjectName
    defaultFocusItem: rows

    readonly property bool showFrequency: viewAdapter.guiPreferences.showFrequency === "true"
    readonly property string location: viewAdapter.testLocation
    readonly property bool anywhere: location === "Anywhere"
    readonly property int storedCount: viewAdapter.storageMapDataModel.length
    property string channelSummary: summaryOf(viewAdapter.lossEvalSelection)
    // read with the results (the process announces no change of it)
    property string thresholdsInfo: ""

    property alias rows: rows
    property alias selectionDialog: selectionDialog

    // [name, direction icon, frequency, wavelength] of GUI channels 1 to 5
    readonly property var channels: [
        ["US  ONT", "icon_arrow-up_7x12.png", "195.3", "1535.04"],
        ["DS  OLT 1", "icon_arrow-down_7x12.png", "187.8", "1596.34"],
        ["DS  OLT 2", "icon_arrow-down_7x12.png", "187.7", "1597.19"],
        ["DS  OLT 3", "icon_arrow-down_7x12.png", "187.6", "1598.04"],
        ["DS  OLT 4", "icon_arrow-down_7x12.png", "187.5", "1598.89"]
    ]

    function summaryOf(selection) {
        if (!selection || selection.length === 0)
            return qsTr("No fibers selected")
        var parts = []
        for (var i = 0; i < selection.length; ++i)
            parts.push(selection[i] === true ? "OLT " + (i + 1) : "-")
        return parts.join(", ")
    }

    function refreshResults() {
        for (var n = 1; n <= 5; ++n) {
            var row = rowRepeater.itemAt(n - 1)
            if (!row)
                continue
            row.powerEval = viewAdapter["powerEvalWlen" + n]
            row.powerLevel = viewAdapter["powerLevelWlen" + n]
        }
    }

    function openPage(pageId, source) {
        mainMenu.close()
        ApplicationWindow.pushPage(pageId, source, {})
    }

    onUpdateResultData: {
        refreshResults()
        thresholdsInfo = viewAdapter.thrsInfo
    }

    Connections {
        target: viewAdapter
        function onLossEvalSelectionChanged() { mainPage.channelSummary = mainPage.summaryOf(viewAdapter.lossEvalSelection) }
    }

    dialogs: [
        SingleSelectionInputDialog {
            id: selectionDialog
            onAccepted: {
                if (dialogId === "TEST_LOCATION")
                    viewAdapter.testLocation = newValue
            }
        }
    ]

    menu: Menu {
        id: mainMenu
        MenuItem {
            text: qsTr("Test Location")
            iconFile: "icon_location_24x24.png"
            showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 1, "row": 1 }
            onTriggered: {
                mainMenu.close()
                selectionDialog.open({ "dialogId": "TEST_LOCATION", "titleText": qsTr("Select test location"),
                                       "value": viewAdapter.testLocation, "selectionModel": viewAdapter.testLocations })
            }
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
        MenuItem {
            caption: qsTr("Thresholds ") + mainPage.thresholdsInfo
            iconFile: "icon_circle_26x26.png"
            iconText: "T"
            type: ModelItem.DetailItem
            disabled: mainPage.anywhere
            text: mainPage.anywhere ? qsTr("No thresholds for Anywhere") : qsTr("Thresholds @ ") + mainPage.location
            onTriggered: mainPage.openPage("main.thresholds", "qrc:/Qml/TestLimitsPage.qml")
        }
        MenuItem {
            caption: qsTr("Show Frequency")
            iconFile: "icon_circle_26x26.png"
            iconText: "SF"
            type: ModelItem.SwitchItem
            value: mainPage.showFrequency
            onTriggered: viewAdapter.setGuiPreferences("showFrequency", mainPage.showFrequency ? "false" : "true")
        }
        MenuItem {
            caption: qsTr("Pass/Fail DS Channel Selection")
            iconFile: "icon_circle_26x26.png"
            iconText: "FS"
            type: ModelItem.EditItem
            text: mainPage.channelSummary
            onTriggered: mainPage.openPage("main.fiberselection", "qrc:/Qml/FiberSelectionPage.qml")
        }
    }

    Rectangle {
        anchors.fill: parent
        color: mainPage.style.colorGreySuperDuperLight
    }

    Column {
        id: rows
        objectName: "summaryRows"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        focus: true
        Repeater {
            id: rowRepeater
            model: 5
            SummaryTestResultRow {
                objectName: "summaryRow" + (index + 1)
                signalName: mainPage.channels[index][0]
                directionIconFile: mainPage.channels[index][1]
                wavelengthValue: mainPage.showFrequency ? mainPage.channels[index][2] : mainPage.channels[index][3]
                wavelengthUnit: mainPage.showFrequency ? "THz" : "nm"
                dimPowerLevel: !mainPage.anywhere
            }
        }
    }

    Rectangle {
        id: infoPanel
        objectName: "infoPanel"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 32
        color: mainPage.style.backgroundColor

        Row {
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Image { anchors.verticalCenter: parent.verticalCenter; source: mainPage.style.iconPathGreyDark + "icon_pon-type_24x24.png" }
            Text {
                objectName: "ponTypeText"
                anchors.verticalCenter: parent.verticalCenter
                text: viewAdapter.ponType
                font.bold: true
                font.pixelSize: mainPage.style.fontPixelSizeM
                color: mainPage.style.secondaryTextColor
            }
        }
        Row {
            x: 200
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Image { anchors.verticalCenter: parent.verticalCenter; source: mainPage.style.iconPathGreyDark + "icon_location_24x24.png" }
            Text {
                objectName: "locationText"
                anchors.verticalCenter: parent.verticalCenter
                text: mainPage.location
                font.bold: true
                font.pixelSize: mainPage.style.fontPixelSizeM
                color: mainPage.style.secondaryTextColor
            }
        }
    }

    Component.onCompleted: {
        refreshResults()
        thresholdsInfo = viewAdapter.thrsInfo
    }
}
