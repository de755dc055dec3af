import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The MPO test: the state of the pair, the test button, the active configuration and the
// summary of the last result (worst fiber of each wavelength, length, polarity).
Page {
    id: mainPage
    objectName: "mainPage"
    pageId: "main"
    titleIconFile: "icon_folder_15x15.png"
    titleText: viewAdapter.activeProjectName
    defaultFocusItem: testButton

    // copied from the adapter on every result tick (the maps announce no change)
    property var lengthResult: ({})
    property var polarityResult: ({})
    property var worstLoss1: ({})
    property var worstLoss2: ({})
    property string summaryResult: ""
    readonly property bool showResults: viewAdapter.hasTestResults && !viewAdapter.isTesting

    property alias testButton: testButton
    property alias selectionDialog: selectionDialog

    function openPage(pageId, source) {
        mainMenu.close()
        ApplicationWindow.pushPage(pageId, source, {})
    }

    function refreshResults() {
        lengthResult = viewAdapter.lengthResult
        polarityResult = viewAdapter.polarityResult
        worstLoss1 = viewAdapter.worstLossResultWlen1
        worstLoss2 = viewAdapter.worstLossResultWlen2
        summaryResult = viewAdapter.summaryTestResult
    }
    function pressTest() {
        if (!viewAdapter.enableTestButton)
            return
        if (viewAdapter.isTestReferenceInvalid)
            ApplicationWindow.pushPage("main.settestreference", "qrc:/Qml/SetTestReferencePage.qml", {})
        else
            viewAdapter.proceedTest()
    }
    function stateText(state) {
        switch (state) {
        case "DISCONNECTED": return qsTr("No partner instrument")
        case "CONNECTED": return qsTr("Connecting to partner")
        case "PAIRING_ERROR": return qsTr("Pairing error: ") + viewAdapter.pairingErrorCode
        case "SETUP_ERROR": return qsTr("Configuration error")
        case "START": return qsTr("Ready to test")
        case "TESTING": return qsTr("Testing")
        case "PASS": return qsTr("PASS")
        case "FAIL": return qsTr("FAIL")
        }
        return viewAdapter.hasConnectionToPeer ? "" : qsTr("No partner instrument")
    }
    function colorOf(result) {
        return result.isFail ? mainPage.style.colorRedMedium
             : result.isPass ? mainPage.style.colorGreenMedium : mainPage.style.primaryTextColor
    }
    function lossLine(result) {
        if (!result || result.wavelength === undefined)
            return ""
        return result.wavelength + " nm  " + result.loss + " dB  (" + qsTr("margin") + " " + result.margin + " dB)"
    }

    onUpdateResultData: refreshResults()
    Component.onCompleted: refreshResults()

    Column {
        x: 8; y: 6
        width: parent.width - 16
        spacing: 4
        Text {
            objectName: "stateText"
            width: parent.width
            text: mainPage.stateText(viewAdapter.testState)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.bold: true
            font.pixelSize: mainPage.style.fontPixelSizeM
            color: viewAdapter.testState === "FAIL" || viewAdapter.testState.indexOf("ERROR") >= 0
                   ? mainPage.style.colorRedMedium
                   : viewAdapter.testState === "PASS" ? mainPage.style.colorGreenMedium : mainPage.style.primaryTextColor
        }
        Text {
            objectName: "configurationText"
            width: parent.width
            text: qsTr("Configuration: ") + viewAdapter.activeTestConfigurationName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: mainPage.style.fontPixelSizeS
            color: mainPage.style.primaryTextColor
        }
        Text {
            objectName: "referenceText"
            width: parent.width
            text: viewAdapter.isReferencing ? qsTr("Referencing")
                  : viewAdapter.isTestReferenceInvalid ? qsTr("No valid reference")
                  : viewAdapter.isTestReferenceOld ? qsTr("Reference is old") : qsTr("Reference set")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: mainPage.style.fontPixelSizeS
            color: mainPage.style.primaryTextColor
        }
    }

    Column {
        objectName: "resultColumn"
        x: 8; y: 76
        width: parent.width - 16
        spacing: 4
        visible: mainPage.showResults
        Text {
            objectName: "worstLoss1Text"
            width: parent.width
            text: mainPage.lossLine(mainPage.worstLoss1)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: mainPage.style.fontPixelSizeS
            color: mainPage.colorOf(mainPage.worstLoss1)
        }
        Text {
            objectName: "worstLoss2Text"
            width: parent.width
            text: mainPage.lossLine(mainPage.worstLoss2)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: mainPage.style.fontPixelSizeS
            color: mainPage.colorOf(mainPage.worstLoss2)
        }
        Text {
            objectName: "lengthText"
            width: parent.width
            text: mainPage.lengthResult.length === undefined ? ""
                  : qsTr("Length ") + mainPage.lengthResult.length + " " + mainPage.lengthResult.unit
                    + "  (" + qsTr("margin") + " " + mainPage.lengthResult.margin + ")"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: mainPage.style.fontPixelSizeS
            color: mainPage.colorOf(mainPage.lengthResult)
        }
        Text {
            objectName: "polarityText"
            width: parent.width
            text: mainPage.polarityResult.polarity === undefined ? ""
                  : qsTr("Polarity ") + mainPage.polarityResult.polarity + "  (" + qsTr("expected") + " "
                    + mainPage.polarityResult.expectedPolarity + ")"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: mainPage.style.fontPixelSizeS
            color: mainPage.colorOf(mainPage.polarityResult)
        }
    }

    Rectangle {
        id: testButton
        objectName: "testButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        width: 44; height: 44
        radius: 22
        enabled: viewAdapter.enableTestButton
        focus: true
        color: enabled ? mainPage.style.colorGreenMedium : "#9e9e9e"
        Keys.onReturnPressed: mainPage.pressTest()
        Keys.onEnterPressed: mainPage.pressTest()
        Keys.onSpacePressed: mainPage.pressTest()
        Text {
            anchors.centerIn: parent
            text: viewAdapter.isTestReferenceInvalid ? qsTr("REF") : qsTr("TEST")
            font.bold: true
            font.pixelSize: mainPage.style.fontPixelSizeS
            color: "white"
        }
    }

    property list<QtObject> lengthUnits: [
        ModelItem { value: "ft"; text: qsTr("Feet (ft)"); iconFile: "icon_circle_26x26.png"; iconText: "ft" },
        ModelItem { value: "m"; text: qsTr("Meter (m)"); iconFile: "icon_circle_26x26.png"; iconText: "m" }
    ]
    dialogs: [
        SingleSelectionInputDialog {
            id: selectionDialog
            onAccepted: if (dialogId === "LENGTH_UNIT") viewAdapter.lengthUnit = newValue
        }
    ]
    menu: Menu {
        id: mainMenu
        MenuItem {
            text: qsTr("Set Reference"); iconFile: "icon_set-reference_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 2, "row": 1 }
            disabled: viewAdapter.hasPairingError || viewAdapter.hasTestConfigurationError
            onTriggered: mainPage.openPage("main.settestreference", "qrc:/Qml/SetTestReferencePage.qml")
        }
        MenuItem {
            text: qsTr("Auto Test"); iconFile: "icon_auto-test_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 3, "row": 1 }
            disabled: !viewAdapter.enableTestButton || viewAdapter.isTestReferenceInvalid
            onTriggered: { mainMenu.close(); viewAdapter.proceedTest() }
        }
        MenuItem {
            text: qsTr("Detail View"); iconFile: "icon_view_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 1, "row": 2 }
            disabled: !viewAdapter.hasTestResults
            onTriggered: mainPage.openPage("main.lossresults", "qrc:/Qml/LossResultsPage.qml")
        }
        MenuItem {
            text: qsTr("Test Configuration"); iconFile: "icon_edit_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 2, "row": 2 }
            onTriggered: mainPage.openPage("main.testconfigurationlist", "qrc:/Qml/TestConfigurationListPage.qml")
        }
        MenuItem {
            caption: qsTr("Test Result Storage"); iconFile: "icon_circle_26x26.png"; iconText: "TRS"
            type: ModelItem.DetailItem
            text: viewAdapter.storageMapDataModel.length === 0 ? qsTr("No stored test results")
                  : viewAdapter.storageMapDataModel.length + qsTr(" stored test results")
            onTriggered: mainPage.openPage("main.testresultlist", "qrc:/Qml/TestResultListPage.qml")
        }
        MenuItem {
            caption: qsTr("Length Unit"); iconFile: "icon_circle_26x26.png"; iconText: "LU"
            type: ModelItem.DetailItem
            text: viewAdapter.lengthUnit
            onTriggered: {
                mainMenu.close()
                selectionDialog.open({ "dialogId": "LENGTH_UNIT", "titleText": qsTr("Length Unit"),
                                       "value": viewAdapter.lengthUnit, "selectionModel": mainPage.lengthUnits })
            }
        }
    }
}
