import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Shared.Components 1.0
import "Results.js" as Results
import "Text.js" as T

// The source side of the MPO test: the state of the pair, the test button, the limit of the
// configuration the partner made active, and the summary of the last result (length and
// polarity, worst fiber of each wavelength). Everything but the sound and the warnings is set on
// the partner instrument.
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
    property string shownState: viewAdapter.testState
    property bool overlayShown: false
    readonly property bool panelCollapsed: viewAdapter.isTesting || overlayShown
    readonly property bool showResults: viewAdapter.hasTestResults && !viewAdapter.isTesting && !panelCollapsed
    readonly property var configuration: viewAdapter.activeTestConfiguration
    readonly property bool unsavedWarning: viewAdapter.guiPreferences.showUnsavedResultWarning === "true"
    readonly property bool negativeLossWarning: viewAdapter.guiPreferences.showNegativeLossWarning === "true"

    property alias testButton: testButton
    property alias alertDialog: alertDialog

    function openPage(pageId, source, properties) {
        mainMenu.close()
        ApplicationWindow.pushPage(pageId, source, properties === undefined ? {} : properties)
    }
    function refreshResults() {
        lengthResult = viewAdapter.lengthResult
        polarityResult = viewAdapter.polarityResult
        worstLoss1 = viewAdapter.worstLossResultWlen1
        worstLoss2 = viewAdapter.worstLossResultWlen2
        summaryResult = viewAdapter.summaryTestResult
        shownState = viewAdapter.testState
    }
    function notify(text, colour, timeout, canDismiss) {
        if (ApplicationWindow.notificationPopup)
            ApplicationWindow.notificationPopup.show(text, colour, timeout, canDismiss !== false)
    }
    function hideNotification() {
        if (ApplicationWindow.notificationPopup)
            ApplicationWindow.notificationPopup.hide()
    }
    function pressTest() {
        if (!viewAdapter.enableTestButton)
            return
        if (viewAdapter.hasTestResults && !viewAdapter.isTestResultSaved && unsavedWarning) {
            alertDialog.open({ "dialogId": "SAVE_TEST_RESULT", "titleText": qsTr("Test result not saved"),
                               "messageText": qsTr("Save test result?"),
                               "descriptionText": qsTr("Pressing <strong>YES</strong> saves the test result.<br>Pressing <strong>NO</strong> discards it."),
                               "defaultButton": "acceptButton", "acceptButtonText": qsTr("Yes"), "rejectButtonText": qsTr("No") })
        } else if (viewAdapter.isTestReferenceInvalid) {
            ApplicationWindow.pushPage("main.settestreference", "qrc:/Qml/SetTestReferencePage.qml", {})
        } else {
            viewAdapter.proceedTest()
        }
    }
    function saveResult() {
        if (viewAdapter.isStoringTestResults)
            return
        if (viewAdapter.canStoreTestResults && viewAdapter.store() !== false) {
            ApplicationWindow.pushPage("saveresult", "qrc:/V2Ui/Quolm/Zel/Shared/Components/SaveTestResultPage.qml", {})
        } else {
            notify(qsTr("Saving results is not possible."), mainPage.style.colorBlueMedium, 2000)
        }
    }
    function pairingErrorText(code) {
        switch (code) {
        case "UNKNOWN_INSTRUMENT": return [qsTr("Unknown instrument connected."), qsTr("Please connect a QUOLM QxM-41y instrument.")]
        case "INCOMPATIBLE_INSTRUMENT": return [qsTr("Incompatible instrument versions."),
                qsTr("Please make sure to have either two QUOLM QxM-41y <strong>ZOV</strong> or two <strong>non-ZOV</strong> instruments connected to each other.")]
        case "INVALID_SW_VERSION": return [qsTr("Different software versions."), qsTr("Please update both QxM-41y to the <strong>same</strong> software version.")]
        case "SYNC_DATA_ERROR": return [qsTr("Communication not possible."), qsTr("Please update both QxM-41y to the <strong>same</strong> software version.")]
        }
        return [T.escaped(code), ""]
    }
    function showPairingError() {
        if (!viewAdapter.hasPairingError) {
            hideNotification()
            return
        }
        var t = pairingErrorText(viewAdapter.pairingErrorCode)
        notify(qsTr("<strong>Instrument pairing error:</strong><br> ") + t[0] + "<br><br>" + t[1], mainPage.style.colorRedMedium, 0, false)
    }
    function fiberTypeText(type, single) {
        return type === single ? "Single-Mode (SM)" : "Multi-Mode (MM)"
    }
    function configurationErrorMessage(error) {
        if (error === "FIBER_TYPE_MISMATCH") {
            var source = viewAdapter.lightSourceFiberType === "SM" ? "Single-Mode (SM)"
                       : viewAdapter.lightSourceFiberType === "MM" ? "Multi-Mode (MM)" : "unknown"
            return qsTr("Incompatible test configuration.<br>Light source is <strong>") + source
                   + qsTr("</strong>.<br>Test configuration is <strong>")
                   + fiberTypeText(configuration.cableFiberType, "SMF") + "</strong>."
        }
        if (error === "TEST_LIMIT_CABLE_GRADE_MISMATCH")
            return qsTr("The test limit <strong>") + T.escaped(configuration.limitName)
                   + qsTr("</strong> has no valid limits for the selected cable with performance grade <strong>")
                   + T.escaped(configuration.performanceGrade) + "</strong>."
        return ""
    }
    function showConfigurationError(onChange) {
        var text = configurationErrorMessage(viewAdapter.testConfigurationError)
        if (text !== "")
            notify(text, mainPage.style.colorRedMedium, 0)
        else if (onChange)
            hideNotification()
    }
    function emptyMessage() {
        var s = viewAdapter.testState
        if (s === "SETUP_ERROR") return "Test Configuration Error"
        if (s === "TESTING") return qsTr("Performing tests...")
        return qsTr("No test results available, yet.")
    }
    function emptyDescription() {
        var s = viewAdapter.testState
        if (s === "SETUP_ERROR")
            return viewAdapter.testConfigurationError === "FIBER_TYPE_MISMATCH"
                   ? "Fiber Type setting in test configuration is not matching with connected source."
                   : "Test Limit has no values for selected cable."
        if (s === "DISCONNECTED") return qsTr("Please connect with another instrument.")
        if (s === "CONNECTED" || s === "START")
            return viewAdapter.isTestReferenceInvalid ? qsTr("Please set new test reference values.")
                                                      : qsTr("Please initiate a test by pressing the button.")
        return ""
    }
    // A reference started on the partner or by a remote command brings up the referencing page,
    // which closes itself when the reference ends.
    function showReferencing() {
        var window = ApplicationWindow.window
        if (window && window.currentPage && window.currentPage.pageId !== "main.settestreference")
            ApplicationWindow.pushPage("main.settestreference", "qrc:/Qml/SetTestReferencePage.qml",
                                       { "closeOnReferencingDone": true })
    }
    function trcText() {
        var v = viewAdapter.trcLength * (viewAdapter.lengthUnit === "ft" ? 3.28084 : 1)
        return v.toFixed(1) + " " + viewAdapter.lengthUnit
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
        function onIsTestingChanged() {
            if (viewAdapter.isReferencing)
                return
            if (viewAdapter.isTesting) {
                overlayTimer.stop()
                mainPage.overlayShown = true
            } else {
                overlayTimer.restart()
            }
        }
        function onIsReferencingChanged() {
            if (viewAdapter.isReferencing)
                mainPage.showReferencing()
        }
        function onIsTestResultSavedChanged() {
            if (viewAdapter.isTestResultSaved && alertDialog.visible && alertDialog.dialogId === "SAVE_TEST_RESULT")
                alertDialog.close()
        }
        function onIsNegativeLossDetectedChanged() {
            if (viewAdapter.isNegativeLossDetected && mainPage.negativeLossWarning) {
                alertDialog.open({ "dialogId": "NEGATIVE_LOSS_DETECTED", "titleText": qsTr("Negative Loss Detected"),
                                   "messageText": qsTr("Negative Loss Detected!"),
                                   "descriptionText": qsTr("This is usually caused by<br> 1. Incorrect test reference method<br> 2. Poor quality reference cords<br> 3. Not allowing source to stabilize<br><strong>Do you want to set new reference values and retest this connection?</strong>"),
                                   "defaultButton": "rejectButton", "acceptButtonText": qsTr("Yes"), "rejectButtonText": qsTr("No") })
            } else if (!viewAdapter.isNegativeLossDetected && alertDialog.visible
                       && alertDialog.dialogId === "NEGATIVE_LOSS_DETECTED") {
                alertDialog.close()
            }
        }
        function onPairingErrorCodeChanged() { mainPage.showPairingError() }
        function onHasTestResultsChanged() { mainPage.refreshResults() }
        function onTestStateChanged() { mainPage.refreshResults() }
        function onTestConfigurationErrorChanged() { mainPage.showConfigurationError(true) }
    }
    Timer {
        id: overlayTimer
        interval: 1000
        onTriggered: mainPage.overlayShown = false
    }

    Rectangle {
        anchors.fill: parent
        color: mainPage.style.colorGreySuperDuperLight
    }

    Item {
        id: panel
        objectName: "topPanel"
        width: parent.width
        height: mainPage.panelCollapsed ? 0 : 64
        opacity: mainPage.panelCollapsed ? 0 : 1
        clip: true
        Behavior on height { NumberAnimation { duration: 200 } }
        Behavior on opacity { NumberAnimation { duration: 100 } }
        TestResultIndicator {
            objectName: "resultIndicator"
            x: 8; y: 8
            visible: viewAdapter.hasTestResults && panel.height === 64
            saved: viewAdapter.isTestResultSaved
            result: viewAdapter.testState === "TESTING" ? "TESTING" : mainPage.summaryResult
        }
        Column {
            x: 8
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 4
            width: parent.width - 190
            Text {
                text: qsTr("Limit")
                font.pixelSize: mainPage.style.fontPixelSizeXS
                color: mainPage.style.secondaryTextColor
            }
            Text {
                objectName: "limitText"
                width: parent.width
                text: viewAdapter.hasActiveTestConfiguration ? mainPage.configuration.limitName : "N/A"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.bold: true
                font.pixelSize: mainPage.style.fontPixelSizeS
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
            onClicked: {
                if (viewAdapter.hasPairingError)
                    mainPage.showPairingError()
                else
                    mainPage.showConfigurationError(false)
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
            color: enabled ? mainPage.style.colorGreenMedium : mainPage.style.colorGreyLight
            Keys.onReturnPressed: mainPage.pressTest()
            Keys.onEnterPressed: mainPage.pressTest()
            Keys.onSpacePressed: mainPage.pressTest()
            Image {
                anchors.centerIn: parent
                source: mainPage.style.iconPathInverted
                        + (viewAdapter.isTestReferenceInvalid ? "icon_set-reference_24x24.png" : "icon_auto-test_24x24.png")
            }
            MouseArea {
                anchors.fill: parent
                onClicked: mainPage.pressTest()
            }
        }
    }

    Column {
        objectName: "resultColumn"
        anchors.top: panel.bottom
        width: parent.width
        spacing: 1
        visible: mainPage.showResults
        LengthPolaritySummaryRow {
            objectName: "lengthPolarityRow"
            height: 49
            length: Results.withUnit(mainPage.lengthResult.length, mainPage.lengthResult.unit)
            margin: Results.withUnit(mainPage.lengthResult.margin, mainPage.lengthResult.unit)
            polarity: mainPage.polarityResult.polarity === undefined ? "" : qsTr("Pol. ") + mainPage.polarityResult.polarity
            pass: !mainPage.lengthResult.isFail && !mainPage.polarityResult.isFail
            onClicked: mainPage.openPage("main.detail", "qrc:/Qml/DetailPage.qml", { "selectedTabIndex": 0 })
        }
        LossResultSummaryRow {
            objectName: "worstLoss1Row"
            height: 49
            wavelength: mainPage.worstLoss1.wavelength === undefined ? "" : mainPage.worstLoss1.wavelength + " nm"
            loss: Results.withUnit(mainPage.worstLoss1.loss, "dB")
            margin: Results.withUnit(mainPage.worstLoss1.margin, "dB")
            pass: !mainPage.worstLoss1.isFail
            warning: mainPage.worstLoss1.testReferenceEvaluation === "POLARITY_MISMATCH"
            onClicked: mainPage.openPage("main.detail", "qrc:/Qml/DetailPage.qml", { "selectedTabIndex": 1 })
        }
        LossResultSummaryRow {
            objectName: "worstLoss2Row"
            height: 49
            wavelength: mainPage.worstLoss2.wavelength === undefined ? "" : mainPage.worstLoss2.wavelength + " nm"
            loss: Results.withUnit(mainPage.worstLoss2.loss, "dB")
            margin: Results.withUnit(mainPage.worstLoss2.margin, "dB")
            pass: !mainPage.worstLoss2.isFail
            warning: mainPage.worstLoss2.testReferenceEvaluation === "POLARITY_MISMATCH"
            onClicked: mainPage.openPage("main.detail", "qrc:/Qml/DetailPage.qml", { "selectedTabIndex": 2 })
        }
    }
    EmptyStateIndicator {
        objectName: "emptyState"
        anchors.top: panel.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        visible: !viewAdapter.hasTestResults && !viewAdapter.isTesting
        messageText: mainPage.emptyMessage()
        descriptionText: mainPage.emptyDescription()
    }
    Rectangle {
        objectName: "progressOverlay"
        anchors.fill: parent
        visible: opacity > 0
        opacity: mainPage.overlayShown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        color: mainPage.style.colorGreySuperDuperLight
        TestProgressIndicator {
            anchors.centerIn: parent
            testState: viewAdapter.testState === "PASS" || viewAdapter.testState === "FAIL" ? viewAdapter.testState : "TESTING"
        }
    }

    dialogs: [
        AlertDialog {
            id: alertDialog
            onAccepted: {
                if (dialogId === "SAVE_TEST_RESULT")
                    mainPage.saveResult()
                else if (dialogId === "NEGATIVE_LOSS_DETECTED")
                    mainPage.openPage("main.settestreference", "qrc:/Qml/SetTestReferencePage.qml")
            }
            onRejected: {
                if (dialogId === "SAVE_TEST_RESULT")
                    viewAdapter.proceedTest()
            }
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
            disabled: !viewAdapter.hasActiveTestConfiguration || viewAdapter.hasPairingError
                      || viewAdapter.hasTestConfigurationError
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
            onTriggered: mainPage.openPage("main.detail", "qrc:/Qml/DetailPage.qml", { "selectedTabIndex": 0 })
        }
        MenuItem {
            text: qsTr("Test Configuration"); iconFile: "icon_edit_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 2, "row": 2 }
            onTriggered: mainPage.openPage("main.testconfiguration", "qrc:/Qml/TestConfigurationPage.qml")
        }
        MenuItem {
            caption: qsTr("Test Reference Cord Length"); iconFile: "icon_circle_26x26.png"; iconText: "TRC"
            type: ModelItem.InfoItem
            disabled: true
            text: mainPage.trcText()
        }
        MenuItem {
            caption: qsTr("Length Unit"); iconFile: "icon_circle_26x26.png"; iconText: "LU"
            type: ModelItem.InfoItem
            disabled: true
            text: viewAdapter.lengthUnit === "ft" ? qsTr("Feet (ft)") : qsTr("Meter (m)")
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
            value: mainPage.negativeLossWarning
            onTriggered: viewAdapter.setGuiPreferences("showNegativeLossWarning", mainPage.negativeLossWarning ? "false" : "true")
        }
        MenuItem {
            caption: qsTr("Unsaved Result Warning"); iconFile: "icon_circle_26x26.png"; iconText: "URW"
            type: ModelItem.SwitchItem
            value: mainPage.unsavedWarning
            onTriggered: viewAdapter.setGuiPreferences("showUnsavedResultWarning", mainPage.unsavedWarning ? "false" : "true")
        }
    }
}
