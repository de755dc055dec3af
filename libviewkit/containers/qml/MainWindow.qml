import QtQuick 2.12
import QtQuick.Window 2.12
import "GlobalDefines.js" as GlobalDefines
import "StyleDefines.js" as StyleDefines

// Root of a classic GUI: a stack of views and a stack of subviews, loaded on first use, the store
// flow, the message queue, the power menu and the hardware keys.
Item {
    id: mainWindow
    objectName: "mainWindow"
    width: 320
    height: 240
    focus: true

    property alias viewStackChildren: viewStack.data
    property alias subViewStackChildren: subViewStack.data
    // The views of the window for the view menu (SelectionElement entries, in stack order).
    property var viewSelectionModel: []
    property string currentViewName: ""
    // The one input dialog of the window, for the views.
    property alias inputDialog: globalInputDialog
    property string appID: setupcontainer.appID
    property int guiVersion: setupcontainer.guiVersion
    property real mag: setupcontainer.mag
    property bool windowVisible: setupcontainer.remoteGUI || appID === setupcontainer.visibleApp

    // The current view or subview.
    property int currentIndex: 0
    property bool currentIsSubView: false
    property int previousSubView: -1
    // Set before a switch to a subview that must not be the way back from it (a viewer going
    // back to its table): that switch records no subview to return to; it clears the flag.
    property bool ignoreLastSubViewOnce: false
    property bool storageShowActive: false
    property bool storageShowSwitchBack: false
    property bool firstViewLoaded: false
    property bool statusBarHidden: false
    property bool fullScreenMenuOpen: false
    property string statusBarTitleText: ""
    property var messageQueue: []
    property string shownMessage: ""
    property bool pendingSave: false
    property bool pendingSaveID: false

    readonly property Item currentLoader: loaderAt(currentIsSubView, currentIndex)
    readonly property Item currentView: currentLoader && currentLoader.item ? currentLoader.item : null

    function loaderAt(sub, index) {
        var stack = sub ? subViewStack : viewStack
        return index >= 0 && index < stack.children.length ? stack.children[index] : null
    }

    function isLoaded(sub, index) {
        var loader = loaderAt(sub, index)
        return loader !== null && loader.status === Loader.Ready && loader.item !== null
    }

    function leaveCurrent() {
        var loader = currentLoader
        if (loader && currentIsSubView && loader.allowUnload && loader.item)
            loader.unload()
        noteStoreDialogClosing()
        if (fiberIDInputDialog.dialogStatus === "open")
            fiberIDInputDialog.close()
        if (saveDataInputDialog.status === "open")
            saveDataInputDialog.close()
        if (globalInputDialog.status === "open")
            globalInputDialog.close()
    }

    function show(sub, index) {
        var loader = loaderAt(sub, index)
        if (!loader)
            return
        if (sub !== currentIsSubView || index !== currentIndex) {
            // A subview remembers the subview it was reached from.
            if (currentIsSubView && sub && !ignoreLastSubViewOnce)
                previousSubView = currentIndex
            else if (!sub)
                previousSubView = -1
            leaveCurrent()
        }
        currentIsSubView = sub
        currentIndex = index
        if (!isLoaded(sub, index))
            loader.load()
        else
            makeCurrent(loader)
    }

    function makeCurrent(loader) {
        for (var i = 0; i < viewStack.children.length; ++i)
            viewStack.children[i].visible = false
        for (var j = 0; j < subViewStack.children.length; ++j)
            subViewStack.children[j].visible = false
        loader.visible = true
        if (loader.item) {
            loader.item.mainWindowPointer = mainWindow
            // A dialog of the window that is open keeps the keys: the view coming to the front
            // (a mode change of the process while the save dialog opens) does not take them.
            var dialog = openWindowDialog()
            if (dialog)
                dialog.forceActiveFocus()
            else
                loader.item.forceActiveFocus()
        }
    }

    // The dialog of the window that is open, the one in front first; null when none is.
    function openWindowDialog() {
        var dialogs = [messageDialog, busyDialog, globalInputDialog, saveDataInputDialog]
        for (var i = 0; i < dialogs.length; ++i) {
            if (dialogs[i].status === "open")
                return dialogs[i]
        }
        if (fiberIDInputDialog.dialogStatus === "open")
            return fiberIDInputDialog.item
        return null
    }

    function switchView(index, name) {
        currentViewName = name === undefined ? "" : name
        show(false, index)
    }

    // A view chosen in the view menu. A window whose views follow its process (a mode the
    // process holds) asks the process instead, and the view follows its answer.
    function selectView(index, name) {
        switchView(index, name)
    }

    function switchSubView(index) {
        show(true, index)
        ignoreLastSubViewOnce = false
    }

    function setCurrentSubView(index) {
        switchSubView(index)
    }

    // Runs when the window is complete, before the first view loads.
    function initWindow() {}

    function closeOnScreenMenu() {
        if (currentView && currentView.closeOnScreenMenu)
            currentView.closeOnScreenMenu()
        powerMenu.close()
    }

    // Back from a subview: to the subview it came from, or else to the view.
    function switchBack() {
        if (storageShowActive) {
            storageShowActive = false
            if (storageShowSwitchBack) {
                setupcontainer.visibleApp = setupcontainer.lastVisibleApp
                return
            }
        }
        if (currentIsSubView && previousSubView >= 0 && previousSubView !== currentIndex) {
            var target = previousSubView
            previousSubView = -1
            show(true, target)
        } else {
            previousSubView = -1
            show(false, 0)
        }
    }

    // Called by a view loader when its view has loaded.
    function viewLoaded(loader) {
        loadingPanel.visible = false
        if (loader.item && loader.item.initView)
            loader.item.initView()
        if (loader === currentLoader)
            makeCurrent(loader)
        if (!firstViewLoaded) {
            firstViewLoaded = true
            setupcontainer.setGuiReady(true)
            showNextMessage()
        }
        if (pendingSave && loader === currentLoader) {
            pendingSave = false
            showSaveDataInput(pendingSaveID)
        }
    }

    function viewLoading() {
        loadingPanel.visible = true
    }

    // ---- store flow ----------------------------------------------------------------------

    function save() {
        showSaveDataInput(true)
    }

    function showSaveDataInput(saveID) {
        if (busyDialog.status === "open" || setupcontainer.storageWriteBusy || !setupcontainer.storageAvailable)
            return
        if (!isLoaded(currentIsSubView, currentIndex)) {
            pendingSave = true
            pendingSaveID = saveID
            return
        }
        saveDataInputDialog.saveID = saveID
        saveDataInputDialog.summary = false
        saveDataInputDialog.open()
    }

    // The user is asking to store the result on show: the save dialog of a store (also the one
    // the fiber id opens again) or the fiber-id dialog is open; not the summary of a store made.
    function storeAsked() {
        return (saveDataInputDialog.status === "open" && !saveDataInputDialog.summary)
               || fiberIDInputDialog.dialogStatus === "open"
    }

    function showSaveDataViewDialog() {
        saveDataInputDialog.saveID = false
        saveDataInputDialog.summary = true
        saveDataInputDialog.open()
    }

    function showFiberIDInput() {
        saveDataInputDialog.ignorePreviousMenuOnce = true
        saveDataInputDialog.close()
        fiberIDInputDialog.open()
    }

    // The store under a label: its request with the process's answer and the stored names before.
    property var storeRequest: null

    // The result set is stored under the label: wait while the process writes it.
    function storeUnderLabel(label) {
        saveDataInputDialog.ignorePreviousMenuOnce = true
        saveDataInputDialog.close()
        // A copy: the property read from script stays a reference to the property.
        var names = setupcontainer.storageNames
        var before = []
        for (var i = 0; i < names.length; ++i)
            before.push(names[i])
        var reply = actioncontainer.RenameStorageImmediate([setupcontainer.projectName, label])
        storeRequest = { answered: reply.answered === true, answer: String(reply.answer || ""), lost: reply.lost === true,
                         refused: reply.refused === true, error: String(reply.error || ""), before: before,
                         stops: measAppStops }
        busyDialog.open()
    }

    // Whether the store of the request made a result: its answer came and was no error, and the
    // process lists a result it did not list before (a store taken on while its capture ran is
    // answered before it is made, and may then fail).
    function storeMade(request) {
        if (!request || !request.answered || request.answer !== "")
            return false
        return storeListed(request)
    }

    // A store whose process went away before it was known to be made: judged once the process
    // runs again, by what it lists then (a store cut short is removed at its start, a whole one
    // kept). A store asked for while the process is gone is not made: the user is told at once.
    property var storeAwaitingProcess: null
    readonly property bool measAppRunning: typeof measAppWatcher === "undefined" || measAppWatcher.running
    // The layer of the notice that covers the window while the process is gone.
    readonly property int noticeLayer: 100000
    // How often the window saw its process go away: a store or save asked before a higher count
    // lost its process meanwhile, also when it runs again by the time the window looks.
    property int measAppStops: 0
    onMeasAppRunningChanged: {
        if (!measAppRunning) {
            measAppStops++
            if (storeAsked() || storeDialogClosedByGoing)
                storeDialogLostProcess()
            storeDialogClosedByGoing = false
        } else if (storeDialogAwaitingProcess) {
            storeDialogAwaitingProcess = false
            // (a store under way as well is told by its own judgement below)
            if (storeAwaitingProcess === null)
                storeRefusedWithoutProcess()
        }
        if (!measAppRunning || storeAwaitingProcess === null)
            return
        var request = storeAwaitingProcess
        storeAwaitingProcess = null
        storeJudgedByProcess(request)
    }

    // A store dialog open when its process goes away: the result on show went with the process (one
    // started anew has no capture of it), so the dialog closes and the user who asked is told that
    // it was not saved. The window learns of the going after the values it brings are read: read
    // from a process started anew meanwhile (a window held up through the kill and the restart),
    // its mode may change the view and close the dialog first; that close is marked here.
    property bool storeDialogClosedByGoing: false
    function noteStoreDialogClosing() {
        if (storeAsked() && measAppRunning && typeof measAppWatcher !== "undefined" && !measAppWatcher.running)
            storeDialogClosedByGoing = true
    }
    // Told at once; to a window that learns of the going only when the new process is there
    // already, once that one runs (the keys pressed while the window was held reach it first and
    // do not answer the message).
    property bool storeDialogAwaitingProcess: false
    function storeDialogLostProcess() {
        // (a save asked while nothing was offered is told here, not again)
        unavailableStoreTimer.stop()
        if (fiberIDInputDialog.dialogStatus === "open")
            fiberIDInputDialog.close()
        if (saveDataInputDialog.status === "open") {
            saveDataInputDialog.ignorePreviousMenuOnce = true
            saveDataInputDialog.close()
        }
        if (typeof measAppWatcher !== "undefined" && measAppWatcher.onBus())
            storeDialogAwaitingProcess = true
        else
            storeRefusedWithoutProcess()
    }

    function storeRefusedWithoutProcess() {
        showMsg(qsTr("Measurement couldn't be saved!"))
    }

    // The process lists a result it did not list before the store.
    function storeListed(request) {
        var names = setupcontainer.storageNames
        for (var i = 0; i < names.length; ++i) {
            if (request.before.indexOf(names[i]) < 0)
                return true
        }
        return false
    }

    // The store of the request, told once its process runs again (now, when it already does).
    function storeJudgedByProcess(request) {
        if (!measAppRunning) {
            storeAwaitingProcess = request
            return
        }
        if (storeListed(request))
            storeShownStored()
        else
            showMsg(qsTr("Measurement couldn't be saved!"))
    }

    function storeFinished() {
        var request = storeRequest
        storeRequest = null
        // The bus delivered the store to no process (it had left): nothing was stored, whatever
        // a process started anew lists.
        if (request !== null && request.refused) {
            showMsg(qsTr("Measurement couldn't be saved!"))
            return
        }
        // The process went away during the store (or is going: the call got no answer at all):
        // what the store was is known once it runs again. One that went and runs again already
        // (the window saw it go while the store was under way) is asked now.
        if (request !== null && request.stops !== measAppStops) {
            storeJudgedByProcess(request)
            return
        }
        if (request !== null && (!measAppRunning || request.lost)) {
            storeAwaitingProcess = request
            return
        }
        var mediaFull = request !== null && ((request.answered && request.answer.indexOf("-254") >= 0)
                                             || request.error.indexOf("-254") >= 0)
        if (setupcontainer.storageFull || mediaFull) {
            showMsg(qsTr("Measurement couldn't be saved! Storage is full. Please delete old data before storing again."))
            return
        }
        // "Stored" only for what is stored; one that answered is asked what it has.
        if (!storeMade(request)) {
            // The process may be going away under the answer (its names then read empty): a
            // moment later the window knows whether it is gone, and then waits for it.
            if (request !== null && request.answered) {
                storeInDoubt = request
                storeDoubtTimer.restart()
            } else if (request !== null) {
                // Refused (a process started anew since the save dialog opened has no capture
                // of it): nothing was stored.
                showMsg(qsTr("Measurement couldn't be saved!"))
            }
            return
        }
        storeShownStored()
    }

    // A store whose answer said made while the process listed nothing new.
    property var storeInDoubt: null
    Timer {
        id: storeDoubtTimer
        interval: 1000
        onTriggered: {
            var request = mainWindow.storeInDoubt
            mainWindow.storeInDoubt = null
            if (request === null)
                return
            mainWindow.storeJudgedByProcess(request)
        }
    }

    // Save was pressed while the process offered nothing to store: when that is because the
    // process went away (the window learns it a moment later), the user is told.
    property int unavailableStoreStops: 0
    function storeAskedWhileUnavailable() {
        unavailableStoreStops = measAppStops
        unavailableStoreTimer.restart()
    }
    Timer {
        id: unavailableStoreTimer
        interval: 1000
        onTriggered: {
            // Gone, or gone and back by now: nothing was stored.
            if (!mainWindow.measAppRunning || mainWindow.measAppStops !== mainWindow.unavailableStoreStops)
                mainWindow.storeRefusedWithoutProcess()
        }
    }

    function storeShownStored() {
        if (setupcontainer.uiMode === "WORKFLOW") {
            setupcontainer.visibleApp = GlobalDefines.APP_ID_SYSTEM
            return
        }
        showSaveDataViewDialog()
    }

    // ---- messages ------------------------------------------------------------------------

    function showMsg(text) {
        if (text === shownMessage && messageDialog.status === "open")
            return
        if (messageQueue.indexOf(text) >= 0)
            return
        var queue = messageQueue
        queue.push(text)
        messageQueue = queue
        showNextMessage()
    }

    // A message shown or waiting to be shown, given a new text (what it tells changed meanwhile);
    // false when it is neither.
    function replaceMessage(oldText, newText) {
        if (shownMessage === oldText && messageDialog.status === "open") {
            shownMessage = newText
            messageDialog.messageText = newText
            return true
        }
        var i = messageQueue.indexOf(oldText)
        if (i < 0)
            return false
        var queue = messageQueue
        queue[i] = newText
        messageQueue = queue
        return true
    }

    function clearAllMessages() {
        messageQueue = []
    }

    function showNextMessage() {
        if (!firstViewLoaded || messageQueue.length === 0 || messageDialog.status === "open")
            return
        var queue = messageQueue
        var text = queue.shift()
        messageQueue = queue
        noteStoreDialogClosing()
        if (fiberIDInputDialog.dialogStatus === "open")
            fiberIDInputDialog.close()
        var dialogs = [saveDataInputDialog, busyDialog]
        for (var i = 0; i < dialogs.length; ++i) {
            if (dialogs[i].status === "open") {
                dialogs[i].ignorePreviousMenuOnce = true
                dialogs[i].close()
            }
        }
        shownMessage = text
        messageDialog.messageText = text
        messageDialog.open()
    }

    // ---- calls of the views and dialogs --------------------------------------------------

    function setFullScreenMenuOpen(open) {
        fullScreenMenuOpen = open
        if (currentView && currentView.fullScreenMenuOpen !== undefined)
            currentView.fullScreenMenuOpen = open
    }

    function hideStatusBar(hide) {
        statusBarHidden = hide
        if (currentView && currentView.statusBarHidden !== undefined)
            currentView.statusBarHidden = hide
    }

    function isStatusBarHidden() {
        return statusBarHidden
    }

    function setStatusBarTitleText(text) {
        statusBarTitleText = text
        if (currentView && currentView.statusBarTitleText !== undefined)
            currentView.statusBarTitleText = text
    }

    function setViewFocus() {
        if (currentView)
            currentView.forceActiveFocus()
        else
            mainWindow.forceActiveFocus()
    }

    function switchToMicroscope() {
        var visible = setupcontainer.visibleApp
        if (visible === GlobalDefines.APP_ID_ZOV)
            setupcontainer.visibleApp = GlobalDefines.APP_ID_RAZEDU
        else if (visible === GlobalDefines.APP_ID_RAZEDU)
            setupcontainer.visibleApp = setupcontainer.currentApp
        else if (setupcontainer.guiReady(GlobalDefines.APP_ID_ZOV))
            setupcontainer.visibleApp = GlobalDefines.APP_ID_ZOV
        else
            setupcontainer.visibleApp = GlobalDefines.APP_ID_RAZEDU
    }

    // Front when the system process names this application visible, back otherwise.
    function followVisibleApp() {
        // Without its measurement process the window does not know its own name: it stays.
        if (mainWindow.appID === "")
            return
        if (setupcontainer.visibleApp === mainWindow.appID) {
            xservercommunication.raiseWindow()
        } else {
            // Menus do not stay open behind another application.
            closeOnScreenMenu()
            xservercommunication.lowerWindow()
        }
    }

    // Nothing is loaded yet: the first view loads now.
    Component.onCompleted: {
        setupcontainer.landscapeMode = width > height
        initWindow()
        show(false, 0)
    }

    onWidthChanged: setupcontainer.landscapeMode = width > height
    onHeightChanged: setupcontainer.landscapeMode = width > height

    Connections {
        target: setupcontainer
        function onVisibleAppChanged() { mainWindow.followVisibleApp() }
        function onStorageShowAppChanged() {
            // An empty name asks no application (also while the process is gone and the
            // window's own name reads empty).
            if (setupcontainer.storageShowApp === "" || setupcontainer.storageShowApp !== mainWindow.appID)
                return
            setupcontainer.storageShowApp = ""
            setupcontainer.visibleApp = mainWindow.appID
            mainWindow.storageShowActive = true
            mainWindow.storageShowSwitchBack = !(mainWindow.currentIsSubView && mainWindow.currentIndex === 0)
            mainWindow.switchSubView(0)
        }
    }

    Keys.onPressed: {
        switch (event.key) {
        case Qt.Key_B:
        case Qt.Key_Back:
        case Qt.Key_H:
        case Qt.Key_Home:
            setupcontainer.visibleApp = GlobalDefines.APP_ID_SYSTEM
            event.accepted = true
            break
        case Qt.Key_S:
        case Qt.Key_F5:
            if (messageDialog.status !== "open")
                showSaveDataInput(true)
            event.accepted = true
            break
        case Qt.Key_P:
            if (windowVisible)
                powerMenu.open()
            event.accepted = true
            break
        }
    }
    Keys.onReleased: {
        if (event.key === Qt.Key_F6 && !event.isAutoRepeat) {
            switchToMicroscope()
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        color: mainWindow.guiVersion === 2 ? StyleDefines.applicationBackground : GlobalDefines.palettePurpleBackgroundColor
    }

    Item {
        id: viewStack
        objectName: "viewStack"
        anchors.fill: parent
    }

    Item {
        id: subViewStack
        objectName: "subViewStack"
        anchors.fill: parent
    }

    // Full-screen panel while a view loads.
    Rectangle {
        id: loadingPanel
        objectName: "loadingPanel"
        anchors.fill: parent
        visible: false
        z: GlobalDefines.viewLoadingLayer
        color: mainWindow.guiVersion === 2 ? StyleDefines.loadingBackground : GlobalDefines.palettePurpleBackgroundColor
        MouseArea { anchors.fill: parent }
        Column {
            anchors.centerIn: parent
            spacing: 12 * mainWindow.mag
            Rectangle {
                visible: mainWindow.guiVersion === 2
                anchors.horizontalCenter: parent.horizontalCenter
                width: 40 * mainWindow.mag
                height: width
                radius: width / 2
                color: "transparent"
                border.color: StyleDefines.white
                border.width: 4 * mainWindow.mag
                RotationAnimation on rotation {
                    running: loadingPanel.visible && mainWindow.guiVersion === 2
                    loops: Animation.Infinite
                    from: 0; to: 360; duration: 1000
                }
                Rectangle { width: 8 * mainWindow.mag; height: width; radius: width / 2; color: StyleDefines.middleBlue }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: mainWindow.guiVersion === 2 ? qsTr("Loading View") : qsTr("Loading View") + "..."
                color: "white"
                font.pixelSize: 26 * mainWindow.mag
            }
        }
    }

    SaveDataInputDialog {
        id: saveDataInputDialog
        objectName: "saveDataInputDialog"
        mainWindowPointer: mainWindow
    }

    DialogLoader {
        id: fiberIDInputDialog
        objectName: "fiberIDInputDialog"
        fileName: "fiberIDInputDialog.qml"
        mainWindowPointer: mainWindow
    }

    InfoDialog {
        id: busyDialog
        objectName: "busyDialog"
        mainWindowPointer: mainWindow
        titleText: qsTr("Store")
        infoText: qsTr("Measurement is being stored!")
        showOkButton: false
        ready: !setupcontainer.storageWriteBusy
        timeout: status === "open"
        onClosed: mainWindow.storeFinished()
    }

    MessageDialog {
        id: messageDialog
        objectName: "messageDialog"
        mainWindowPointer: mainWindow
        // While the process is gone its notice covers the window: a message (the store that
        // went with the process) lies above it, so that it is read before a key answers it.
        readonly property Item above: mainWindow.measAppRunning ? null : mainWindow.Window.contentItem
        parent: above ? above : mainWindow
        z: above ? mainWindow.noticeLayer + 1 : GlobalDefines.messageDialogLayer
        onParentChanged: if (status === "open") forceActiveFocus()
        headerText: qsTr("Message")
        button1Text: qsTr("OK")
        onButton1Click: ok()
        onClosed: {
            mainWindow.shownMessage = ""
            mainWindow.showNextMessage()
        }
    }

    InputDialog {
        id: globalInputDialog
        objectName: "inputDialog"
        mainWindowPointer: mainWindow
    }

    PowerMenu {
        id: powerMenu
        objectName: "powerMenu"
        mainWindowPointer: mainWindow
    }
}
