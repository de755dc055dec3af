import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines
import "ProbeState.js" as ProbeState

// Main window of the microscope: the live, frozen and tested views, following the process's
// operating mode, and as subviews the stored results, the browser, the reports and the two
// stored-result viewers.
MainWindow {
    id: scopeMainWindow
    objectName: "scopeMainWindow"
    width: 320
    height: 240
    currentIndex: 0
    currentViewName: "Microscope View"

    property string operMode: setupcontainer.operMode
    // A capture (or test) that ends without its probe was dropped: the user is told, the views
    // show no result of it. The process lets the connection go before the capture's busy flag,
    // so a connection lost while the capture is busy (in the order the changes come) marks it.
    property bool captureBusy: setupcontainer.imgFrzeBusy || setupcontainer.imgTestBusy
    property bool captureTested: false
    property bool captureDropped: false
    Connections {
        target: setupcontainer
        function onScopeConnectedChanged() {
            if (scopeMainWindow.captureBusy && !setupcontainer.scopeConnected)
                scopeMainWindow.captureDropped = true
            // The probe goes while the user asks to store its finished capture: the process lets
            // the capture go with it, and the user is told that it was not stored.
            else if (!setupcontainer.scopeConnected && scopeMainWindow.storeAsked()
                     && (typeof measAppWatcher === "undefined" || measAppWatcher.running))
                scopeMainWindow.tellDropped(false, true)
        }
    }
    onCaptureBusyChanged: {
        if (captureBusy) {
            captureTested = setupcontainer.imgTestBusy
            captureDropped = false
            return
        }
        if (!captureDropped)
            return
        captureDropped = false
        // A measurement application that is gone tells so itself.
        if (typeof measAppWatcher !== "undefined" && !measAppWatcher.running)
            return
        tellDropped(captureTested, false)
    }

    // The message of a capture dropped with its probe (a test, a capture, or the store the user was
    // asking for); it follows what the probe is doing while it shows.
    function tellDropped(test, store) {
        droppedTest = test
        droppedStore = store
        droppedMessage = droppedText()
        showMsg(droppedMessage)
    }

    // The message of a dropped capture names what the probe is doing, as the live view's panel
    // does, and follows it while it is there (the probe being initialised again, then answering
    // or not).
    readonly property string probeState: ProbeState.text(setupcontainer.appID === GlobalDefines.APP_ID_RAZEDU,
                                                         setupcontainer.scopeConnected, setupcontainer.scopeDetected,
                                                         setupcontainer.scopeBad, setupcontainer.q7200Detected)
    property bool droppedTest: false
    property bool droppedStore: false
    property string droppedMessage: ""
    function droppedText() {
        if (droppedStore)
            return qsTr("Measurement couldn't be saved!") + (probeState === "" ? "" : "\n" + probeState)
        if (probeState === "")
            return droppedTest ? qsTr("The test was dropped.") : qsTr("The capture was dropped.")
        return (droppedTest ? qsTr("The test was dropped:") : qsTr("The capture was dropped:")) + "\n" + probeState
    }
    onProbeStateChanged: {
        if (droppedMessage === "")
            return
        var text = droppedText()
        droppedMessage = replaceMessage(droppedMessage, text) ? text : ""
    }

    SelectionElement {
        id: microscopeEntry
        selectionName: qsTr("Microscope View")
        buttonType: "enumEntry"
        value: "Microscope View"
        icon: "186-ruler.png"
    }
    viewSelectionModel: [microscopeEntry]

    viewStackChildren: [
        ViewLoader { objectName: "liveViewLoader"; fileName: "MicroScopeView.qml" },
        ViewLoader { objectName: "frozenViewLoader"; fileName: "MicroScopeFrozenView.qml" },
        ViewLoader { objectName: "testedViewLoader"; fileName: "MicroScopeTestedView.qml" }
    ]
    subViewStackChildren: [
        ViewLoader { objectName: "storageViewLoader"; fileName: "MicroScopeStorageSubView.qml" },
        ViewLoader { objectName: "browserViewLoader"; fileName: "BrowserSubView.qml" },
        ViewLoader { objectName: "reportsViewLoader"; fileName: "ReportsSubView.qml"; allowUnload: true },
        ViewLoader { objectName: "storedFrozenViewLoader"; fileName: "MicroScopeStorageFrozenSubView.qml" },
        ViewLoader { objectName: "storedTestedViewLoader"; fileName: "MicroScopeStorageTestedSubView.qml" }
    ]

    // The live view is the process's Live mode: chosen in the view menu from a frozen or tested
    // view, the process goes back to Live and the window follows it.
    function selectView(index, name) {
        if (index === 0 && setupcontainer.operMode !== "Live") {
            setupcontainer.operMode = "Live"
            return
        }
        switchView(index, name)
    }

    function onOperModeChangedHandler() {
        var mode = setupcontainer.operMode
        // A store the user is asking for when the process leaves the capture (a remote client
        // sets Live, the probe goes): the capture is gone, the dialog closes and the user is
        // told, once (a probe that went first was told by its own change; a process that went
        // tells so itself).
        var asked = storeAsked() && (typeof measAppWatcher === "undefined" || measAppWatcher.running)
        if (!showModeView(mode)) {
            var stars = "*".repeat(59)
            console.log(stars)
            console.log("MicroScopeMainWindow::onOperModeChanged() Unknown operMode: " + mode)
            console.log(stars)
        } else if (mode === "Live" || mode === "Freeze") {
            // (the message closes a dialog the switch left open)
            if (asked && setupcontainer.scopeConnected)
                storeRefusedWithoutProcess()
            else if (asked)
                tellDropped(false, true)
        }
    }
    onOperModeChanged: onOperModeChangedHandler()

    // The view of the process's mode; false for a mode that has none.
    function showModeView(mode) {
        if (mode === "Live" || mode === "Freeze") {
            // Freeze is the live view stopped on its last frame.
            switchView(0, "Microscope View")
        } else if (mode === "Snapshot") {
            switchView(1, "Frozen View")
        } else if (mode === "Test") {
            switchView(2, "Tested View")
        } else {
            return false
        }
        return true
    }

    // A process started anew shows the view of its mode, also where its mode reads as the one
    // before (a window that learns of the going only once the new process answers sees no
    // change of it).
    Connections {
        target: typeof measAppWatcher === "undefined" ? null : measAppWatcher
        function onRunningChanged() {
            if (measAppWatcher.running)
                scopeMainWindow.showModeView(setupcontainer.operMode)
        }
    }

    // The application's icon for a moment whenever the window comes to the front.
    onWindowVisibleChanged: {
        if (windowVisible) {
            deviceIcon.opacity = 1
            deviceIconTimer.restart()
        }
    }

    Image {
        id: deviceIcon
        objectName: "deviceIcon"
        x: 15
        y: 15
        z: 100
        opacity: 0
        source: setupcontainer.appID === GlobalDefines.APP_ID_RAZEDU ? "ICONS/icons/icons-blue-medium/icon_razedu-app_52x52.png"
                                                                      : "ICONS/icons/icons-blue-medium/icon_zov-app_52x52.png"
    }
    Timer {
        id: deviceIconTimer
        interval: 1000
        onTriggered: deviceIcon.opacity = 0
    }
}
