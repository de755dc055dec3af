import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Shared.Components 1.0 as Shared
import "Texts.js" as Texts

// The test: state of the pair, the test button, the summary of the last result, the warnings
// around a test and the settings of the menu.
Page {
    id: mainPage
    objectName: "mainPage"
    pageId: "main"
    titleIconFile: "icon_folder_15x15.png"
    titleText: viewAdapter.activeProjectName
    defaultFocusItem: testButton

    readonly property var config: viewAdapter.activeTestConfiguration
    readonly property bool remoteTest: config ? config.isLocalRemoteTest : false
    readonly property bool isLocal: viewAdapter.deviceType === "Local"
    readonly property bool showUnsavedWarning: viewAdapter.guiPreferences.showUnsavedResultWarning === "true"
    readonly property bool showNegativeLossWarning: viewAdapter.guiPreferences.showNegativeLossWarning === "true"
    readonly property bool firstGeneration: Texts.isFirstGeneration(viewAdapter)
    readonly property bool showReferenceOldWarning: viewAdapter.guiPreferences.showReferenceOldWarning === "true"
    // GuiCert on the screen in a workflow task as the Remote unit: the task's test setup is the
    // Local unit's (the Remote one takes none from the task), so the technician is told so
    readonly property bool remoteInTask: firstGeneration && viewAdapter.deviceType === "Remote"
                                         && viewAdapter.activeProjectType === "WORKFLOW"
                                         && (!ApplicationWindow.window || ApplicationWindow.window.isVisibleApp)
    property bool remoteNoticeShown: false
    // tests, not records: a test is stored as one record per wavelength
    readonly property int storedCount: Texts.storedTestCount(viewAdapter.storageMapDataModel)
    readonly property int cableCount: viewAdapter.cableManagement.cableListModel.length
    // copied from the adapter on every result tick (the maps announce no change)
    property string testState: viewAdapter.testState
    property var lengthResult: ({})
    property var worstLoss1: ({})
    property var worstLoss2: ({})
    property string summaryResult: ""
    property bool progressShown: false
    readonly property bool collapsed: viewAdapter.isTesting || viewAdapter.isReferencing || progressShown
    // the progress indicator takes the page while it is shown
    readonly property bool showResults: viewAdapter.hasTestResults && !viewAdapter.isTesting && !collapsed

    property alias testButton: testButton
    property alias unsavedDialog: unsavedDialog
    property alias negativeLossDialog: negativeLossDialog
    property alias selectionDialog: selectionDialog
    property alias referenceOldDialog: referenceOldDialog
    property alias trcDialog: trcDialog

    function refreshResults() {
        testState = viewAdapter.testState
        lengthResult = viewAdapter.lengthResult
        worstLoss1 = viewAdapter.worstLossResultWlen1
        worstLoss2 = viewAdapter.worstLossResultWlen2
        summaryResult = viewAdapter.summaryTestResult
    }
    function notify(text, ok, duration) {
        if (ApplicationWindow.notificationPopup)
            ApplicationWindow.notificationPopup.show(text, ok ? mainPage.style.notificationPopupBackgroundColor
                                                              : mainPage.style.colorRedMedium, duration)
    }
    // GuiCert: the pairing error stays on screen, with its cause and what to do, until it ends
    function showPairingError() {
        var popup = ApplicationWindow.notificationPopup
        if (!popup)
            return
        if (!viewAdapter.hasPairingError) {
            popup.hide()
            // the word on the Remote unit of a task, when that is what stands
            mainPage.remoteNoticeShown = false
            mainPage.showRemoteNotice()
            return
        }
        var texts = {
            "UNKNOWN_INSTRUMENT": [qsTr("Unknown instrument connected."), qsTr("Please connect a QUOLM KTVS-41x instrument.")],
            "INCOMPATIBLE_INSTRUMENT": [qsTr("Incompatible instrument versions."),
                                        qsTr("Please make sure to have either two QUOLM KTVS-41x <strong>ZOV</strong> or two <strong>non-ZOV</strong> instruments connected to each other.")],
            "INVALID_SW_VERSION": [qsTr("Different software versions."),
                                   qsTr("Please update both KTVS-41x to the <strong>same</strong> software version.")],
            "SYNC_DATA_ERROR": [qsTr("Communication not possible."),
                                qsTr("Please update both KTVS-41x to the <strong>same</strong> software version.")]
        }
        var code = viewAdapter.pairingErrorCode
        var text = texts.hasOwnProperty(code) ? texts[code] : [Texts.escaped(code), ""]
        popup.show(qsTr("<strong>Instrument pairing error:</strong><br> ") + text[0] + "<br><br>" + text[1],
                   mainPage.style.colorRedMedium, 0, false)
    }
    function setReference() {
        if (viewAdapter.hasConnectionToPeer)
            viewAdapter.setTestReference()
    }
    function pressTest() {
        if (!viewAdapter.enableTestButton)
            return
        if (!viewAdapter.isTestResultSaved && showUnsavedWarning)
            unsavedDialog.open({ "dialogId": "UNSAVED_RESULT", "titleText": qsTr("Test result not saved"),
                                 "messageText": qsTr("Save test result?"),
                                 "descriptionText": mainPage.firstGeneration ? qsTr("Pressing <strong>YES</strong> saves the test result.<br>Pressing <strong>NO</strong> discards it.") : "",
                                 "acceptButtonText": qsTr("Yes"),
                                 "rejectButtonText": qsTr("No"), "defaultButton": "acceptButton" })
        else if (viewAdapter.isTestReferenceInvalid)
            setReference()
        else
            viewAdapter.proceedTest()
    }
    function openDetail(tab) {
        mainMenu.close()
        ApplicationWindow.pushPage("main.detail", "qrc:/Qml/DetailPage.qml", { "initialTab": tab })
    }
    function openPage(pageId, source) {
        mainMenu.close()
        ApplicationWindow.pushPage(pageId, source, {})
    }
    function select(dialogId, title, value, model) {
        mainMenu.close()
        selectionDialog.open({ "dialogId": dialogId, "titleText": title, "value": value, "selectionModel": model })
    }

    function showRemoteNotice() {
        var popup = ApplicationWindow.notificationPopup
        if (!popup)
            return
        if (remoteInTask) {
            popup.show(qsTr("<strong>This unit is the Remote one.</strong><br>The task's test is run from the Local unit: switch this one to Local (Device Type), then start the test from the label list again."),
                       mainPage.style.colorRedMedium, 0, true)
            remoteNoticeShown = true
        } else if (remoteNoticeShown) {
            popup.hide()
            remoteNoticeShown = false
        }
    }

    onRemoteInTaskChanged: showRemoteNotice()
    // the technician acts on it: the notice leaves the menu and its dialogs free
    onIsMenuOpenChanged: {
        if (isMenuOpen && remoteNoticeShown && ApplicationWindow.notificationPopup) {
            ApplicationWindow.notificationPopup.hide()
            remoteNoticeShown = false
        }
    }
    onUpdateResultData: refreshResults()
    Component.onCompleted: {
        refreshResults()
        showRemoteNotice()
    }

    Connections {
        target: viewAdapter
        // GuiCertNext's adapter has no reference age
        ignoreUnknownSignals: true
        function onIsTestResultSavedChanged() {
            if (viewAdapter.isTestResultSaved && unsavedDialog.visible)
                unsavedDialog.reject()
        }
        function onPairingErrorCodeChanged() {
            if (mainPage.firstGeneration)
                mainPage.showPairingError()
        }
        function onHasPairingErrorChanged() {
            if (mainPage.firstGeneration)
                mainPage.showPairingError()
            else if (viewAdapter.hasPairingError)
                mainPage.notify(qsTr("Instrument pairing error!"), false, 3000)
            else if (ApplicationWindow.notificationPopup)
                ApplicationWindow.notificationPopup.hide()
        }
        function onIsNegativeLossDetectedChanged() {
            if (viewAdapter.isNegativeLossDetected && mainPage.showNegativeLossWarning)
                negativeLossDialog.open({ "dialogId": "NEGATIVE_LOSS", "titleText": qsTr("Negative Loss Detected"),
                                          "messageText": qsTr("Negative Loss Detected!"),
                                          "descriptionText": mainPage.firstGeneration
                                              ? qsTr("This is usually caused by<br> 1. Incorrect test reference method<br> 2. Poor quality reference cords<br> 3. Not allowing source to stabilize<br><strong>Do you want to set new reference values and retest this connection?</strong>")
                                              : qsTr("Usual causes are an incorrect reference method, poor reference cords or a source that was not stabilized. Set new reference values?"),
                                          "acceptButtonText": qsTr("Yes"), "rejectButtonText": qsTr("No") })
            else if (!viewAdapter.isNegativeLossDetected && negativeLossDialog.visible)
                negativeLossDialog.reject()
        }
        function onIsTestReferenceOldChanged() {
            if (viewAdapter.isTestReferenceOld && mainPage.showReferenceOldWarning)
                referenceOldDialog.open({ "dialogId": "TEST_REFERENCE_OLD", "titleText": qsTr("Reference older than 24 hours"),
                                          "messageText": qsTr("Reference older than 24 hours"),
                                          "descriptionText": qsTr("The last reference was taken 24 hours before. Please take a new reference before measuring."),
                                          "acceptButtonText": qsTr("Ok"), "rejectButtonText": "", "defaultButton": "acceptButton" })
        }
        function onIsTestingChanged() {
            if (viewAdapter.isTesting) {
                progressHold.stop()
                mainPage.progressShown = true
                mainPage.testCancelled = false
                mainPage.linkLostInTest = false
                mainPage.linkedAtTestStart = viewAdapter.hasConnectionToPeer
                lostTestCheck.stop()
            } else {
                progressHold.restart()
                // a test begun with the partner linked that ended without results: lost when the
                // link to the partner broke (it goes down a moment before or after the test ends)
                // (waiting for the cables to be swapped, the link is down by design)
                const ran = mainPage.linkedAtTestStart && mainPage.testState !== "WAITING_FOR_SWAP"
                mainPage.linkedAtTestStart = false
                if (ran && !mainPage.testCancelled && !viewAdapter.hasTestResults) {
                    lostTestCheck.rounds = 0
                    lostTestCheck.restart()
                }
            }
        }
        function onHasConnectionToPeerChanged() {
            if (viewAdapter.isTesting && !viewAdapter.hasConnectionToPeer && mainPage.testState !== "WAITING_FOR_SWAP")
                mainPage.linkLostInTest = true
        }
    }
    // The test ended by the user (the back key at the cable swap) is no lost test.
    property bool testCancelled: false
    property bool linkLostInTest: false
    // (a loopback test, or the page's first look at a test state, has no partner to lose)
    property bool linkedAtTestStart: false
    function showLostTest() {
        mainPage.notify(qsTr("<strong>The test was lost.</strong><br>The connection to the remote unit broke during the test. Please check the fibers and the remote unit, and test again once both units are linked."),
                        false, 15000)
    }
    Timer {
        id: lostTestCheck
        property int rounds: 0
        interval: 250
        repeat: true
        onTriggered: {
            if (viewAdapter.isTesting || viewAdapter.hasTestResults || mainPage.testState === "WAITING_FOR_SWAP") {
                stop()
            } else if (mainPage.linkLostInTest || !viewAdapter.hasConnectionToPeer) {
                stop()
                mainPage.showLostTest()
            } else if (++rounds >= 12) {
                stop()
            }
        }
    }
    // the back key (B) while the cables are to be swapped ends the test; the window still sees it
    Keys.onReleased: {
        if ((event.key === Qt.Key_B || event.key === Qt.Key_Back) && !event.isAutoRepeat
                && mainPage.testState === "WAITING_FOR_SWAP" && !mainPage.isDialogOpen && !mainPage.isMenuOpen) {
            mainPage.testCancelled = true
            viewAdapter.cancelTest()
        }
        event.accepted = false
    }
    Timer {
        id: progressHold
        interval: 1000
        onTriggered: mainPage.progressShown = false
    }

    dialogs: [
        AlertDialog {
            id: unsavedDialog
            objectName: "unsavedDialog"
            onAccepted: {
                if (viewAdapter.isStoringTestResults)
                    return
                if (viewAdapter.canStoreTestResults && viewAdapter.store() !== false) {
                    ApplicationWindow.pushPage("saveresult", "qrc:/V2Ui/Quolm/Zel/Shared/Components/SaveTestResultPage.qml", {})
                } else {
                    mainPage.notify(qsTr("Saving results is not possible."), false, 2000)
                }
            }
            onRejected: {
                if (dialogId !== "UNSAVED_RESULT" || viewAdapter.isTestResultSaved)
                    return
                // GuiCert takes the reference the invalid one needs instead of testing
                if (mainPage.firstGeneration && viewAdapter.isTestReferenceInvalid)
                    viewAdapter.setTestReference()
                else
                    viewAdapter.proceedTest()
            }
        },
        AlertDialog {
            id: negativeLossDialog
            objectName: "negativeLossDialog"
            onAccepted: mainPage.setReference()
        },
        AlertDialog {
            id: referenceOldDialog
            objectName: "referenceOldDialog"
        },
        AlphanumericInputDialog {
            id: trcDialog
            objectName: "trcDialog"
            onAccepted: {
                // the number at the start of the text, with one decimal
                var match = /^\s*[-+]?(\d+\.?\d*|\.\d+)/.exec(String(newValue))
                var number = match ? Number(match[0]) : NaN
                if (!isFinite(number)) {
                    console.warn("TrcLength: Input invalid!")
                    return
                }
                viewAdapter.trcLength = Math.round(number * 10) / 10
            }
        },
        SingleSelectionInputDialog {
            id: selectionDialog
            onAccepted: {
                if (dialogId === "DEVICE_TYPE")
                    viewAdapter.deviceType = newValue
                else if (dialogId === "LENGTH_UNIT")
                    viewAdapter.lengthUnit = newValue
                else if (dialogId === "REMOTE_DISCONNECT_SIGNAL")
                    viewAdapter.remoteDisconnectSignal.value = newValue
            }
        }
    ]

    property list<QtObject> deviceTypes: [
        ModelItem { value: "Local"; text: qsTr("Local"); iconFile: "icon_circle_26x26.png"; iconText: "L" },
        ModelItem { value: "Remote"; text: qsTr("Remote"); iconFile: "icon_circle_26x26.png"; iconText: "R" }
    ]
    property list<QtObject> lengthUnits: [
        ModelItem { value: "ft"; text: qsTr("Feet (ft)"); iconFile: "icon_circle_26x26.png"; iconText: "ft" },
        ModelItem { value: "m"; text: qsTr("Meter (m)"); iconFile: "icon_circle_26x26.png"; iconText: "m" }
    ]
    property list<QtObject> disconnectSignals: [
        ModelItem { value: "Off"; text: qsTr("Off"); iconFile: "icon_circle_26x26.png"; iconText: "0" },
        ModelItem { value: "1kHz"; text: qsTr("1 kHz"); iconFile: "icon_circle_26x26.png"; iconText: "1k" }
    ]

    menu: Menu {
        id: mainMenu
        MenuItem {
            text: qsTr("Device Type"); iconFile: "icon_device-type_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 1, "row": 1 }
            onTriggered: mainPage.select("DEVICE_TYPE", qsTr("Set device type"), viewAdapter.deviceType, mainPage.deviceTypes)
        }
        MenuItem {
            text: qsTr("Set Reference"); iconFile: "icon_set-reference_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 2, "row": 1 }
            disabled: !viewAdapter.enableTestButton
            onTriggered: { mainMenu.close(); mainPage.setReference() }
        }
        MenuItem {
            text: qsTr("Auto Test"); iconFile: "icon_auto-test_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 3, "row": 1 }
            disabled: !viewAdapter.enableTestButton || viewAdapter.isTestReferenceInvalid
            onTriggered: { mainMenu.close(); viewAdapter.proceedTest() }
        }
        MenuItem {
            text: qsTr("Detail View"); iconFile: "icon_detail-view_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 1, "row": 2 }
            disabled: !viewAdapter.hasTestResults
            onTriggered: mainPage.openDetail(0)
        }
        MenuItem {
            text: qsTr("Test Configuration"); iconFile: "icon_test-configuration_24x24.png"; showInOnScreenMenu: true
            onScreenMenuPosition: { "column": 2, "row": 2 }
            onTriggered: mainPage.openPage("main.testconfigurationlist", "qrc:/Qml/TestConfigurationListPage.qml")
        }
        MenuItem {
            caption: qsTr("Test Reference Cord Length"); iconFile: "icon_circle_26x26.png"; iconText: "TRC"
            type: ModelItem.EditItem
            visible: mainPage.firstGeneration
            disabled: !mainPage.isLocal
            text: mainPage.firstGeneration ? Number(viewAdapter.trcLength).toFixed(1) + " " + viewAdapter.lengthUnit : ""
            onTriggered: {
                mainMenu.close()
                trcDialog.open({ "dialogId": "TRC_LENGTH",
                                 "titleText": qsTr("Set Test Reference Cord length [") + viewAdapter.lengthUnit + "]",
                                 "inputHint": qsTr("Test Reference Cord length"),
                                 "inputText": Number(viewAdapter.trcLength).toFixed(1) })
            }
        }
        MenuItem {
            caption: qsTr("Test Result Storage"); iconFile: "icon_circle_26x26.png"; iconText: "TRS"
            type: ModelItem.DetailItem
            text: mainPage.storedCount === 0 ? qsTr("No stored test results")
                                             : (mainPage.storedCount === 1 ? qsTr("1 stored test result")
                                                                          : mainPage.storedCount + qsTr(" stored test results"))
            onTriggered: mainPage.openPage("main.testresultlist", "qrc:/Qml/TestResultListPage.qml")
        }
        MenuItem {
            caption: qsTr("Cable Management"); iconFile: "icon_circle_26x26.png"; iconText: "CM"
            type: ModelItem.DetailItem
            text: (mainPage.firstGeneration && mainPage.cableCount === 0 ? qsTr("No") : mainPage.cableCount)
                  + qsTr(" cables available")
            onTriggered: mainPage.openPage("main.cablelist", "qrc:/Qml/CableListPage.qml")
        }
        MenuItem {
            caption: qsTr("Length Unit"); iconFile: "icon_circle_26x26.png"; iconText: "LU"
            type: ModelItem.SelectionItem
            text: Texts.textFromValues(viewAdapter.lengthUnit, mainPage.lengthUnits)
            onTriggered: mainPage.select("LENGTH_UNIT", qsTr("Set length unit"), viewAdapter.lengthUnit, mainPage.lengthUnits)
        }
        MenuItem {
            caption: qsTr("Sound"); iconFile: "icon_circle_26x26.png"; iconText: "S"
            type: ModelItem.SwitchItem
            value: viewAdapter.soundEnabled
            onTriggered: viewAdapter.soundEnabled = !viewAdapter.soundEnabled
        }
        MenuItem {
            caption: qsTr("Remote Disconnect Signal"); iconFile: "icon_circle_26x26.png"; iconText: "RDS"
            type: ModelItem.SelectionItem
            visible: viewAdapter.isRemoteDisconnectSignalEnabled
            disabled: !mainPage.isLocal || !viewAdapter.hasConnectionToPeer
            text: Texts.textFromValues(viewAdapter.remoteDisconnectSignal.value, mainPage.disconnectSignals)
            onTriggered: mainPage.select("REMOTE_DISCONNECT_SIGNAL", qsTr("Set disconnect signal"),
                                         viewAdapter.remoteDisconnectSignal.value, mainPage.disconnectSignals)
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
            visible: mainPage.firstGeneration && mainPage.isLocal
            value: mainPage.showReferenceOldWarning
            onTriggered: viewAdapter.setGuiPreferences("showReferenceOldWarning", mainPage.showReferenceOldWarning ? "false" : "true")
        }
    }

    // ----- the top panel: result, limit, state and the test button
    Rectangle {
        id: topPanel
        objectName: "topPanel"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: mainPage.collapsed ? 0 : 64
        opacity: mainPage.collapsed ? 0 : 1
        clip: true
        color: mainPage.style.backgroundColor
        Behavior on height { NumberAnimation { duration: 200 } }
        Behavior on opacity { NumberAnimation { duration: 100 } }

        Shared.TestResultIndicator {
            objectName: "summaryResultIndicator"
            x: 6; y: 6
            width: 88
            visible: viewAdapter.hasTestResults
            result: mainPage.testState === "TESTING_STRAIGHT" || mainPage.testState === "TESTING_SWAP"
                    ? "TESTING" : mainPage.summaryResult
            saved: viewAdapter.isTestResultSaved
        }
        Column {
            x: 6; y: 32
            width: 90
            Text {
                text: qsTr("Limit")
                font.pixelSize: mainPage.style.fontPixelSizeS
                color: mainPage.style.secondaryTextColor
            }
            Text {
                objectName: "standardText"
                width: parent.width
                elide: Text.ElideRight
                text: mainPage.config ? mainPage.config.standard.value : ""
                font.pixelSize: mainPage.style.fontPixelSizeS
                font.bold: true
                color: mainPage.style.primaryTextColor
            }
        }
        TestStateIndicator {
            id: stateIndicator
            objectName: "testStateIndicator"
            x: 120; y: 8
            testState: mainPage.testState
            isLocalRemoteTest: mainPage.remoteTest
            MouseArea {
                anchors.fill: parent
                enabled: mainPage.firstGeneration && viewAdapter.hasPairingError
                onClicked: mainPage.showPairingError()
            }
            Image {
                objectName: "deviceTypeBadge"
                y: -4
                x: mainPage.isLocal ? -6 : parent.width - 10
                source: mainPage.isLocal ? "qrc:/Assets/pic_revo1-local-indicator_16x16.png"
                                         : "qrc:/Assets/pic_revo1-remote-indicator_16x16.png"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: if (mainPage.testState === "PAIRING_ERROR") mainPage.notify(qsTr("Instrument pairing error!"), false, 1000)
            }
        }
        Item {
            id: testButton
            objectName: "testButton"
            x: parent.width - 62; y: 4
            width: 56; height: 56
            enabled: viewAdapter.enableTestButton
            focus: true
            Keys.onReturnPressed: mainPage.pressTest()
            Keys.onEnterPressed: mainPage.pressTest()
            Keys.onSpacePressed: mainPage.pressTest()
            Image {
                anchors.fill: parent
                source: !testButton.enabled ? "qrc:/Assets/pic_revo1-test-button-disabled_56x56.png"
                        : viewAdapter.isTestReferenceInvalid ? "qrc:/Assets/pic_revo1-test-button-set-reference_56x56.png"
                                                             : "qrc:/Assets/pic_revo1-test-button-auto-test_56x56.png"
            }
            MouseArea { anchors.fill: parent; onClicked: mainPage.pressTest() }
        }
    }

    // ----- results or what to do
    Column {
        id: resultRows
        objectName: "resultRows"
        anchors { left: parent.left; right: parent.right; top: topPanel.bottom; topMargin: 4 }
        visible: mainPage.showResults
        spacing: 2
        Shared.LengthResultSummaryRow {
            objectName: "lengthRow"
            length: mainPage.lengthResult.length !== undefined
                    ? mainPage.lengthResult.length + " " + mainPage.lengthResult.unit : ""
            margin: Texts.withUnit(mainPage.lengthResult.margin, mainPage.lengthResult.unit)
            pass: mainPage.lengthResult.isValid !== true || mainPage.lengthResult.isPass === true
            onClicked: mainPage.openDetail(0)
        }
        Repeater {
            model: 2
            Shared.LossResultSummaryRow {
                readonly property var result: index === 0 ? mainPage.worstLoss1 : mainPage.worstLoss2
                objectName: "lossRow" + (index + 1)
                wavelength: result.wavelength !== undefined ? result.wavelength + " nm" : ""
                loss: result.loss !== undefined ? result.loss + " dB" : ""
                margin: Texts.withUnit(result.margin, "dB")
                pass: result.isValid !== true || result.isPass === true
                onClicked: mainPage.openDetail(index + 1)
            }
        }
    }
    EmptyStateIndicator {
        id: emptyState
        objectName: "emptyState"
        anchors { left: parent.left; right: parent.right; top: topPanel.bottom; bottom: parent.bottom; bottomMargin: 24 }
        visible: !viewAdapter.hasTestResults && !viewAdapter.isTesting && !mainPage.collapsed
        messageText: mainPage.testState === "PAIRING_ERROR" ? qsTr("Instrument pairing error.")
                   : mainPage.testState === "WAITING_FOR_SWAP" ? qsTr("Please swap cables.")
                   : qsTr("No test results available, yet.")
        descriptionText: mainPage.testState === "PAIRING_ERROR" ? qsTr("Instruments must have the same software version.")
                       : mainPage.testState === "DISCONNECTED" ? qsTr("Please connect with another instrument.")
                       : viewAdapter.isTestReferenceInvalid ? qsTr("Please set new test reference values.")
                       : mainPage.testState === "READY_STRAIGHT" ? qsTr("Please initiate a test by pressing the button.")
                       : ""
    }
    Row {
        objectName: "cancelHint"
        anchors { left: parent.left; leftMargin: 8; bottom: parent.bottom; bottomMargin: 6 }
        visible: mainPage.testState === "WAITING_FOR_SWAP"
        spacing: 4
        Image { anchors.verticalCenter: parent.verticalCenter; source: mainPage.style.iconPathGreyDark + "icon_back_15x15.png" }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("to cancel")
            font.pixelSize: mainPage.style.fontPixelSizeS
            color: mainPage.style.secondaryTextColor
        }
    }
    Item {
        objectName: "progressIndicator"
        anchors.fill: parent
        visible: viewAdapter.isReferencing || mainPage.progressShown
        Column {
            anchors.centerIn: parent
            spacing: 8
            TestStateIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                testState: mainPage.testState
                isLocalRemoteTest: mainPage.remoteTest
            }
            TestProgressIndicator {
                objectName: "progressBadge"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 110
                testState: viewAdapter.isReferencing ? "REFERENCING"
                         : mainPage.testState === "TEST_RESULT_PASS" ? "PASS"
                         : mainPage.testState === "TEST_RESULT_FAIL" ? "FAIL" : "TESTING"
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: viewAdapter.isReferencing
                text: qsTr("REFERENCING")
                font.bold: true
                font.pixelSize: mainPage.style.fontPixelSizeM
                color: mainPage.style.primaryTextColor
            }
        }
    }
}
