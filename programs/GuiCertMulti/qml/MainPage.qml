import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Shared.Components 1.0 as Shared
import "Results.js" as Results
import "Text.js" as Texts

// The MPO test: the top panel (last result, active limit, state picture, test button), the
// summary of the last result (length and polarity, worst fiber of each wavelength), the empty
// state, the progress overlay, the warnings and the menu.
Page {
    id: mainPage
    objectName: "mainPage"
    pageId: "main"
    titleIconFile: "icon_folder_15x15.png"
    titleText: viewAdapter.activeProjectName
    defaultFocusItem: testButton
    background: Rectangle { color: mainPage.style.colorGreySuperLight }

    // copied from the adapter on every result tick (the maps announce no change)
    property var lengthResult: ({})
    property var polarityResult: ({})
    property var worstLoss1: ({})
    property var worstLoss2: ({})
    property string summaryResult: ""
    property string shownState: viewAdapter.testState
    property bool progressShown: false
    readonly property var configuration: viewAdapter.activeTestConfiguration
    readonly property bool panelCollapsed: viewAdapter.isTesting || viewAdapter.isReferencing || progressShown
    readonly property bool showResults: viewAdapter.hasTestResults && !viewAdapter.isTesting && topPanel.height === 64
    readonly property var preferences: viewAdapter.guiPreferences
    readonly property bool showNegativeLossWarning: preferences.showNegativeLossWarning === "true"
    readonly property bool showUnsavedWarning: preferences.showUnsavedResultWarning === "true"
    readonly property bool showReferenceOldWarning: preferences.showReferenceOldWarning === "true"
    readonly property int storedCount: viewAdapter.storageMapDataModel ? viewAdapter.storageMapDataModel.length : 0

    property alias testButton: testButton
    property alias selectionDialog: selectionDialog
    property alias alertDialog: alertDialog
    property alias trcDialog: trcDialog

    function openPage(pageId, source, properties) {
        mainMenu.close()
        ApplicationWindow.pushPage(pageId, source, properties || {})
    }
    // The page on top of the window's stack (the window is the item above this page that has one).
    function currentPage() {
        var item = mainPage.parent
        while (item && item.currentPage === undefined)
            item = item.parent
        return item ? item.currentPage : null
    }
    function openDetail(tab) {
        openPage("main.detail", "qrc:/Qml/DetailPage.qml", { "selectedTabIndex": tab })
    }
    function openReference() {
        openPage("main.settestreference", "qrc:/Qml/SetTestReferencePage.qml")
    }
    function notify(text, colour, duration, canDismiss) {
        if (ApplicationWindow.notificationPopup)
            ApplicationWindow.notificationPopup.show(text, colour, duration, canDismiss === undefined ? true : canDismiss)
    }
    function hideNotification() {
        if (ApplicationWindow.notificationPopup)
            ApplicationWindow.notificationPopup.hide()
    }
    function refreshResults() {
        lengthResult = viewAdapter.lengthResult
        polarityResult = viewAdapter.polarityResult
        worstLoss1 = viewAdapter.worstLossResultWlen1
        worstLoss2 = viewAdapter.worstLossResultWlen2
        summaryResult = viewAdapter.summaryTestResult
        shownState = viewAdapter.testState
    }
    function pressTest() {
        if (!viewAdapter.enableTestButton)
            return
        if (!viewAdapter.isTestResultSaved && showUnsavedWarning)
            alertDialog.open({ "dialogId": "SAVE_TEST_RESULT", "titleText": qsTr("Test result not saved"),
                               "messageText": qsTr("Save test result?"),
                               "descriptionText": qsTr("Pressing <strong>YES</strong> saves the test result.<br>Pressing <strong>NO</strong> discards it."),
                               "acceptButtonText": qsTr("Yes"), "rejectButtonText": qsTr("No"),
                               "defaultButton": "acceptButton" })
        else if (viewAdapter.isTestReferenceInvalid)
            openReference()
        else
            viewAdapter.proceedTest()
    }
    // The pairing error's notification text: the error and what to do; a code outside the
    // table is shown as itself, without a hint.
    function pairingErrorText(code) {
        var texts = {
            "UNKNOWN_INSTRUMENT": [qsTr("Unknown instrument connected."), qsTr("Please connect a QUOLM QxM-41y instrument.")],
            "INCOMPATIBLE_INSTRUMENT": [qsTr("Incompatible instrument versions."),
                                        qsTr("Please make sure to have either two QUOLM QxM-41y <strong>ZOV</strong> or two <strong>non-ZOV</strong> instruments connected to each other.")],
            "INVALID_SW_VERSION": [qsTr("Different software versions."),
                                   qsTr("Please update both QxM-41y to the <strong>same</strong> software version.")],
            "SYNC_DATA_ERROR": [qsTr("Communication not possible."),
                                qsTr("Please update both QxM-41y to the <strong>same</strong> software version.")]
        }
        var text = texts.hasOwnProperty(code) ? texts[code] : [Texts.escaped(code), ""]
        return qsTr("<strong>Instrument pairing error:</strong><br> ") + text[0] + "<br><br>" + text[1]
    }
    // The configuration error's notification text, empty for any other error.
    function configurationErrorText(error, sourceFiberType, configuration) {
        if (error === "FIBER_TYPE_MISMATCH") {
            var source = sourceFiberType === "SMF" ? "Single-Mode (SM)" : sourceFiberType === "MMF" ? "Multi-Mode (MM)" : "unknown"
            var own = configuration.cableFiberType === "SMF" ? "Single-Mode (SM)" : "Multi-Mode (MM)"
            return qsTr("Incompatible test configuration.<br>Light source is <strong>") + source
                   + qsTr("</strong>.<br>Test configuration is <strong>") + own + "</strong>."
        }
        if (error === "TEST_LIMIT_CABLE_GRADE_MISMATCH")
            return qsTr("The test limit <strong>") + Texts.escaped(configuration.limitName)
                   + qsTr("</strong> has no valid limits for the selected cable with performance grade <strong>")
                   + Texts.escaped(configuration.performanceGrade) + "</strong>."
        return ""
    }
    // The pairing error stays on screen, without a dismiss button, until it ends.
    function showPairingError() {
        if (!viewAdapter.hasPairingError) {
            hideNotification()
            return
        }
        notify(pairingErrorText(viewAdapter.pairingErrorCode), mainPage.style.colorRedMedium, 0, false)
    }
    // The configuration error's message; `onChange` hides the notification for any other value.
    function showConfigurationError(onChange) {
        var text = configurationErrorText(viewAdapter.testConfigurationError, viewAdapter.lightSourceFiberType,
                                          mainPage.configuration)
        if (text !== "")
            notify(text, mainPage.style.colorRedMedium, 0)
        else if (onChange)
            hideNotification()
    }
    function stateClicked() {
        if (viewAdapter.hasPairingError)
            showPairingError()
        else
            showConfigurationError(false)
    }
    function emptyMessage(state) {
        if (state === "SETUP_ERROR")
            return "Test Configuration Error"
        if (state === "TESTING")
            return qsTr("Performing tests...")
        return qsTr("No test results available, yet.")
    }
    function emptyDescription(state) {
        if (state === "SETUP_ERROR")
            return viewAdapter.testConfigurationError === "FIBER_TYPE_MISMATCH"
                   ? "Fiber Type setting in test configuration is not matching with connected source."
                   : "Test Limit has no values for selected cable."
        if (state === "DISCONNECTED")
            return qsTr("Please connect with another instrument.")
        if (state === "CONNECTED" || state === "START")
            return viewAdapter.isTestReferenceInvalid ? qsTr("Please set new test reference values.")
                                                      : qsTr("Please initiate a test by pressing the button.")
        return ""
    }
    function trcShown() {
        var metres = Number(viewAdapter.trcLength)
        return (viewAdapter.lengthUnit === "ft" ? metres * 3.28084 : metres).toFixed(1)
    }
    // The entered cord length in metres with one decimal (cut), NaN when it is no number.
    function trcFromInput(text) {
        var value = Number(String(text).trim())
        if (String(text).trim() === "" || !isFinite(value))
            return NaN
        var metres = viewAdapter.lengthUnit === "ft" ? value / 3.28084 : value
        return Math.trunc(metres * 10) / 10
    }

    onUpdateResultData: refreshResults()
    Component.onCompleted: refreshResults()

    Connections {
        target: viewAdapter
        // a test the process turned away: the results shown stay the last test's, and the user
        // is told why nothing was measured
        function onTestRefused(reason) {
            mainPage.notify(qsTr("<strong>The test did not start.</strong><br>") + reason, mainPage.style.colorBlueMedium, 5000)
        }
        function onIsTestResultSavedChanged() {
            if (viewAdapter.isTestResultSaved && alertDialog.visible && alertDialog.dialogId === "SAVE_TEST_RESULT")
                alertDialog.close()
        }
        function onPairingErrorCodeChanged() { mainPage.showPairingError() }
        function onTestConfigurationErrorChanged() { mainPage.showConfigurationError(true) }
        function onIsNegativeLossDetectedChanged() {
            if (viewAdapter.isNegativeLossDetected && mainPage.showNegativeLossWarning)
                alertDialog.open({ "dialogId": "NEGATIVE_LOSS_DETECTED", "titleText": qsTr("Negative Loss Detected"),
                                   "messageText": qsTr("Negative Loss Detected!"),
                                   "descriptionText": qsTr("This is usually caused by<br> 1. Incorrect test reference method<br> 2. Poor quality reference cords<br> 3. Not allowing source to stabilize<br><strong>Do you want to set new reference values and retest this connection?</strong>"),
                                   "acceptButtonText": qsTr("Yes"), "rejectButtonText": qsTr("No"),
                                   "defaultButton": "rejectButton" })
            else if (!viewAdapter.isNegativeLossDetected && alertDialog.visible && alertDialog.dialogId === "NEGATIVE_LOSS_DETECTED")
                alertDialog.close()
        }
        function onIsReferencingChanged() {
            var current = mainPage.currentPage()
            if (viewAdapter.isReferencing && (!current || current.pageId !== "main.settestreference"))
                mainPage.openReference()
        }
        function onIsTestReferenceOldChanged() {
            if (viewAdapter.isTestReferenceOld && mainPage.showReferenceOldWarning)
                alertDialog.open({ "dialogId": "TEST_REFERENCE_OLD", "titleText": qsTr("Reference older than 24 hours"),
                                   "messageText": qsTr("Reference older than 24 hours"),
                                   "descriptionText": qsTr("The last reference was taken 24 hours before. Please take a new reference before measuring."),
                                   "acceptButtonText": qsTr("Ok"), "rejectButtonText": "", "defaultButton": "acceptButton" })
        }
        function onIsTestingChanged() {
            if (viewAdapter.isTesting) {
                progressHold.stop()
                mainPage.progressShown = true
            } else {
                progressHold.restart()
            }
        }
    }
    Timer {
        id: progressHold
        interval: 1000
        onTriggered: mainPage.progressShown = false
    }

    // ----- the top panel
    Item {
        id: topPanel
        objectName: "topPanel"
        width: parent.width
        height: mainPage.panelCollapsed ? 0 : 64
        opacity: mainPage.panelCollapsed ? 0 : 1
        clip: true
        Behavior on height { NumberAnimation { duration: 200 } }
        Behavior on opacity { NumberAnimation { duration: 100 } }

        Shared.TestResultIndicator {
            objectName: "resultIndicator"
            x: 8; y: 8
            saved: viewAdapter.isTestResultSaved
            result: mainPage.shownState === "TESTING" ? "TESTING" : mainPage.summaryResult
            opacity: viewAdapter.hasTestResults && topPanel.height === 64 ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 200 } }
        }
        Column {
            x: 8
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 4
            width: stateIndicator.x - 12
            Text {
                text: qsTr("Limit")
                font.pixelSize: mainPage.style.fontPixelSizeS
                color: mainPage.style.secondaryTextColor
            }
            Text {
                objectName: "limitNameText"
                width: parent.width
                text: mainPage.configuration.limitName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.bold: true
                font.pixelSize: mainPage.style.fontPixelSizeM
                color: mainPage.style.primaryTextColor
            }
        }
        TestStateIndicator {
            id: stateIndicator
            objectName: "testStateIndicator"
            anchors.right: testButton.left
            anchors.rightMargin: 26
            anchors.bottom: parent.bottom
            testState: mainPage.shownState
            onClicked: mainPage.stateClicked()
        }
        PushButton {
            id: testButton
            objectName: "testButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 2
            width: 44; height: 44
            circular: true
            focus: true
            iconFile: viewAdapter.isTestReferenceInvalid ? "icon_set-reference_24x24.png" : "icon_auto-test_24x24.png"
            isDisabled: !viewAdapter.enableTestButton
            enabled: viewAdapter.enableTestButton
            onClicked: mainPage.pressTest()
        }
    }

    // ----- the summary of the last result
    Column {
        objectName: "summaryColumn"
        anchors.top: topPanel.bottom
        anchors.topMargin: 1
        width: parent.width
        spacing: 1
        opacity: mainPage.showResults ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        Shared.LengthPolaritySummaryRow {
            objectName: "lengthPolarityRow"
            width: parent.width
            height: 49
            length: mainPage.lengthResult.length !== undefined ? Results.withUnit(mainPage.lengthResult.length, mainPage.lengthResult.unit) : ""
            margin: mainPage.lengthResult.margin !== undefined ? Results.withUnit(mainPage.lengthResult.margin, mainPage.lengthResult.unit) : ""
            polarity: mainPage.polarityResult.polarity !== undefined ? qsTr("Pol. ") + mainPage.polarityResult.polarity : ""
            pass: !mainPage.lengthResult.isFail && !mainPage.polarityResult.isFail
            onClicked: mainPage.openDetail(0)
        }
        Shared.LossResultSummaryRow {
            objectName: "worstLossRow1"
            width: parent.width
            height: 49
            wavelength: mainPage.worstLoss1.wavelength !== undefined ? mainPage.worstLoss1.wavelength + " nm" : ""
            loss: mainPage.worstLoss1.loss !== undefined ? Results.withUnit(mainPage.worstLoss1.loss, "dB") : ""
            margin: mainPage.worstLoss1.margin !== undefined ? Results.withUnit(mainPage.worstLoss1.margin, "dB") : ""
            pass: !mainPage.worstLoss1.isFail
            warning: mainPage.worstLoss1.testReferenceEvaluation === "POLARITY_MISMATCH"
            onClicked: mainPage.openDetail(1)
        }
        Shared.LossResultSummaryRow {
            objectName: "worstLossRow2"
            width: parent.width
            height: 49
            wavelength: mainPage.worstLoss2.wavelength !== undefined ? mainPage.worstLoss2.wavelength + " nm" : ""
            loss: mainPage.worstLoss2.loss !== undefined ? Results.withUnit(mainPage.worstLoss2.loss, "dB") : ""
            margin: mainPage.worstLoss2.margin !== undefined ? Results.withUnit(mainPage.worstLoss2.margin, "dB") : ""
            pass: !mainPage.worstLoss2.isFail
            warning: mainPage.worstLoss2.testReferenceEvaluation === "POLARITY_MISMATCH"
            onClicked: mainPage.openDetail(2)
        }
    }

    EmptyStateIndicator {
        objectName: "emptyState"
        anchors.top: topPanel.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        visible: !viewAdapter.hasTestResults && !viewAdapter.isTesting
        messageText: mainPage.emptyMessage(mainPage.shownState)
        descriptionText: mainPage.emptyDescription(mainPage.shownState)
    }

    Item {
        objectName: "progressOverlay"
        anchors.fill: parent
        opacity: mainPage.progressShown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        Rectangle { anchors.fill: parent; color: mainPage.style.pageBackgroundColor }
        Column {
            anchors.centerIn: parent
            spacing: 8
            TestStateIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                testState: mainPage.shownState
            }
            TestProgressIndicator {
                objectName: "progressBadge"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 110
                testState: mainPage.shownState === "PASS" || mainPage.shownState === "FAIL" ? mainPage.shownState : "TESTING"
            }
        }
    }

    property list<QtObject> lengthUnits: [
        ModelItem { value: "ft"; text: qsTr("Feet (ft)"); iconFile: "icon_circle_26x26.png"; iconText: "ft" },
        ModelItem { value: "m"; text: qsTr("Meter (m)"); iconFile: "icon_circle_26x26.png"; iconText: "m" }
    ]
    dialogs: [
        AlertDialog {
            id: alertDialog
            objectName: "alertDialog"
            onAccepted: {
                if (dialogId === "SAVE_TEST_RESULT") {
                    if (viewAdapter.isStoringTestResults)
                        return
                    if (viewAdapter.canStoreTestResults && viewAdapter.store() !== false) {
                        ApplicationWindow.pushPage("saveresult", "qrc:/V2Ui/Quolm/Zel/Shared/Components/SaveTestResultPage.qml", {})
                    } else {
                        mainPage.notify(qsTr("Saving results is not possible."), mainPage.style.colorBlueMedium, 2000)
                    }
                } else if (dialogId === "NEGATIVE_LOSS_DETECTED") {
                    mainPage.openReference()
                }
            }
            onRejected: if (dialogId === "SAVE_TEST_RESULT" && !viewAdapter.isTestResultSaved) viewAdapter.proceedTest()
        },
        AlphanumericInputDialog {
            id: trcDialog
            objectName: "trcDialog"
            onAccepted: {
                var metres = mainPage.trcFromInput(newValue)
                if (isNaN(metres)) {
                    console.log("TrcLength: Input invalid!")
                    return
                }
                viewAdapter.trcLength = metres
            }
        },
        SingleSelectionInputDialog {
            id: selectionDialog
            onAccepted: if (dialogId === "LENGTH_UNIT") viewAdapter.lengthUnit = newValue
        }
    ]
    menu: Menu {
        id: mainMenu
        MenuItem {
            text: qsTr("Polarity Check"); iconFile: "icon_polarity_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 1, "row": 1 }
            onTriggered: mainPage.openPage("main.polaritycheck", "qrc:/Qml/PolarityCheckPage.qml")
        }
        MenuItem {
            text: qsTr("Set Reference"); iconFile: "icon_set-reference_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 2, "row": 1 }
            disabled: viewAdapter.hasPairingError || viewAdapter.hasTestConfigurationError
            onTriggered: mainPage.openReference()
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
            onTriggered: mainPage.openDetail(0)
        }
        MenuItem {
            text: qsTr("Test Configuration"); iconFile: "icon_edit_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 2, "row": 2 }
            onTriggered: mainPage.openPage("main.testconfigurationlist", "qrc:/Qml/TestConfigurationListPage.qml",
                                            { "editingPageId": "main.testconfigurationlist.edittestconfiguration" })
        }
        MenuItem {
            caption: qsTr("Test Reference Cord Length"); iconFile: "icon_circle_26x26.png"; iconText: "TRC"
            type: ModelItem.EditItem
            text: mainPage.trcShown() + " " + viewAdapter.lengthUnit
            onTriggered: {
                mainMenu.close()
                trcDialog.open({ "dialogId": "TRC_LENGTH",
                                 "titleText": qsTr("Set Test Reference Cord length [") + viewAdapter.lengthUnit + "]",
                                 "inputHint": qsTr("Test Reference Cord length"), "inputText": mainPage.trcShown() })
            }
        }
        MenuItem {
            caption: qsTr("Test Result Storage"); iconFile: "icon_circle_26x26.png"; iconText: "TRS"
            type: ModelItem.DetailItem
            text: mainPage.storedCount === 0 ? qsTr("No stored test results") : (mainPage.storedCount === 1 ? qsTr("1 stored test result")
                                                                          : mainPage.storedCount + qsTr(" stored test results"))
            onTriggered: mainPage.openPage("main.testresultlist", "qrc:/Qml/TestResultListPage.qml")
        }
        MenuItem {
            caption: qsTr("Length Unit"); iconFile: "icon_circle_26x26.png"; iconText: "LU"
            type: ModelItem.SelectionItem
            text: viewAdapter.lengthUnit === "ft" ? qsTr("Feet (ft)") : viewAdapter.lengthUnit === "m" ? qsTr("Meter (m)") : ""
            onTriggered: {
                mainMenu.close()
                selectionDialog.open({ "dialogId": "LENGTH_UNIT", "titleText": qsTr("Set length unit"),
                                       "value": viewAdapter.lengthUnit, "selectionModel": mainPage.lengthUnits })
            }
        }
        MenuItem {
            caption: qsTr("Sound"); iconFile: "icon_circle_26x26.png"; iconText: "S"
            type: ModelItem.SwitchItem
            value: viewAdapter.soundEnabled
            onTriggered: viewAdapter.soundEnabled = !viewAdapter.soundEnabled
        }
        MenuItem {
            caption: qsTr("Negative Loss Warning"); iconFile: "icon_circle_26x26.png"; iconText: "NLW"
            type: ModelItem.SwitchItem
            value: mainPage.showNegativeLossWarning
            onTriggered: viewAdapter.setGuiPreferences("showNegativeLossWarning", mainPage.showNegativeLossWarning ? "false" : "true")
        }
        MenuItem {
            caption: qsTr("Unsaved Result Warning"); iconFile: "icon_circle_26x26.png"; iconText: "URW"
            type: ModelItem.SwitchItem
            value: mainPage.showUnsavedWarning
            onTriggered: viewAdapter.setGuiPreferences("showUnsavedResultWarning", mainPage.showUnsavedWarning ? "false" : "true")
        }
        MenuItem {
            caption: qsTr("24h Reference Warning"); iconFile: "icon_circle_26x26.png"; iconText: "24RW"
            type: ModelItem.SwitchItem
            value: mainPage.showReferenceOldWarning
            onTriggered: viewAdapter.setGuiPreferences("showReferenceOldWarning", mainPage.showReferenceOldWarning ? "false" : "true")
        }
    }
}
