import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines
import "ProbeState.js" as ProbeState

// The live view of the microscope: the probe's live image with the focus bar and the
// magnification hint, or, while the probe is not connected, its picture and state. Capture,
// profile and tip menus, the probe settings and the probe information.
MeasurementView {
    id: liveView
    objectName: "microScopeView"
    resultTimerRunning: false

    readonly property bool isRazedu: setupcontainer.appID === GlobalDefines.APP_ID_RAZEDU
    property int liveIdx: 0
    property int frameSeqNumb: setupcontainer.frameSeqNumb
    property bool scopeConnected: setupcontainer.scopeConnected
    // The process's Freeze: the live image stopped on its last frame. It takes no capture or test
    // (only Live does); Return and the second key take the live image up again.
    readonly property bool frozen: setupcontainer.operMode === "Freeze"
    property bool scopeDetected: setupcontainer.scopeDetected
    // A probe whose initialisation failed is plugged in but does not answer: it is not being
    // initialised any more, and the user is told so.
    property bool scopeBad: setupcontainer.scopeBad
    readonly property bool scopeInitializing: scopeDetected && !scopeBad
    // What the probe is doing while it is not connected: the panel and the dialogs say the same.
    readonly property string probeStateText: ProbeState.text(isRazedu, false, scopeDetected, scopeBad,
                                                              setupcontainer.q7200Detected)
    property alias listMenu: listMenuItem
    property int menuId: 0
    readonly property int settingsMenuId: 1
    readonly property int deviceButtonMenuId: 2
    readonly property int profileMenuId: 3
    readonly property int tipMenuId: 4

    // The light gradient is the background under the menu arrow.
    darkBg: false
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#EBECEC" }
        GradientStop { position: 0.5; color: "white" }
        GradientStop { position: 1.0; color: "#EBECEC" }
    }

    button1Text: qsTr("Test")
    button2Text: frozen ? qsTr("Live") : qsTr("Freeze")
    button3Text: qsTr("Profile")
    button4Text: isRazedu ? qsTr("Tip") : qsTr("Adapter")
    button5Text: qsTr("More")
    button5Icon: "more-26.png"
    button6Text: ""
    button1Disabled: !scopeConnected || frozen
    button2Disabled: !scopeConnected
    button3Disabled: !scopeConnected
    button4Disabled: !scopeConnected

    onButton1Click: setupcontainer.operMode = "Test"
    onButton2Click: setupcontainer.operMode = frozen ? "Live" : "Snapshot"
    onButton3Click: openProfileMenu()
    onButton4Click: openTipMenu()
    onButton5Click: openMoreMenu()

    readonly property string settingsMenuName: isRazedu ? qsTr("Probe Settings") : qsTr("ZOV Settings")
    SelectionElement { id: settingsEntry; selectionName: liveView.settingsMenuName; buttonType: "more"; icon: "19-gear.png"; disabled: !liveView.scopeConnected }
    SelectionElement { id: storageEntry; selectionName: qsTr("Measurement Data"); buttonType: "more"; icon: "33-cabinet.png" }
    SelectionElement { id: infoEntry; selectionName: qsTr("Info"); buttonType: "more"; icon: "442-information-symbol1.png"; disabled: !liveView.scopeConnected }
    moreMenuModel: [settingsEntry, storageEntry, infoEntry]
    property var moreMenuSelectionModel: moreMenuModel

    SelectionElement { id: autoCenterEntry; selectionName: qsTr("Auto Center"); buttonType: "bool"; icon: "74-location.png"; checked: setupcontainer.autoCenter }
    SelectionElement { id: deviceButtonEntry; selectionName: qsTr("Device Button"); buttonType: "enum"; icon: "86-camera.png"; value: setupcontainer.devButton }
    SelectionElement { id: focusEntry; selectionName: qsTr("Show Focus Quality"); buttonType: "bool"; icon: "06-magnify.png"; checked: setupcontainer.fqmEnable }
    property var microscopeSettingsSelectionModel: [autoCenterEntry, deviceButtonEntry, focusEntry]
    SelectionElement { id: freezeEntry; selectionName: qsTr("Freeze"); buttonType: "enumEntry"; value: "Freeze" }
    SelectionElement { id: testEntry; selectionName: qsTr("Test"); buttonType: "enumEntry"; value: "Test" }
    property var deviceButtonSelectionModel: [freezeEntry, testEntry]

    function initView() {
        hideStatusBar(true)
    }

    onScopeConnectedChanged: {
        disableOnScreenMenuProperty = !scopeConnected
        // Connected, the probe no longer keeps a capture from being taken.
        if (scopeConnected)
            notConnectedDialog.close()
    }

    // An open dialog or menu of the view keeps the keys when the view gets the focus back (a mode
    // change of the process brings the view to the front): a key meant for it does nothing else.
    onActiveFocusChanged: {
        if (activeFocus)
            focusOpenMenu([notConnectedDialog, razeduInfoDialog, infoDialog, listMenuItem])
    }

    onFrameSeqNumbChanged: {
        if (!inSight)
            return
        liveIdx++
        fiberImage.source = "image://RAzeduImageProvider/liveImage." + liveIdx
        fqmBar.value = resultcontainer.focusQuality
        fqmBar.maxvalue = resultcontainer.maxFocusQuality
    }

    // ---- menus: one list menu, configured before each opening ----

    // A menu path wraps at its blanks only: a word joiner keeps each "->" whole (a line may
    // otherwise break after its hyphen).
    function unbroken(text) {
        return text.replace(/->/g, "-\u2060>")
    }

    function openListMenu(id, title, model, current, previous, emptyText) {
        menuId = id
        listMenuItem.titleText = title
        listMenuItem.emptyText = emptyText || ""
        listMenuItem.selectionModel = model
        listMenuItem.selectedValue = current
        listMenuItem.previousMenu = previous
        listMenuItem.open()
    }
    // Each menu is titled after the entry that opened it.
    function openSettingsMenu() {
        openListMenu(settingsMenuId, settingsMenuName, microscopeSettingsSelectionModel, "", moreMenuView)
    }
    function openDeviceButtonMenu() {
        openListMenu(deviceButtonMenuId, qsTr("Device Button"), deviceButtonSelectionModel, setupcontainer.devButton,
                     settingsMenuReopener)
    }
    function openProfileMenu() {
        openListMenu(profileMenuId, qsTr("Profile"), setupcontainer.profileSelectionModel, setupcontainer.profileName, null,
                     qsTr("No profiles available"))
    }
    function openTipMenu() {
        openListMenu(tipMenuId, isRazedu ? qsTr("Tip") : qsTr("Adapter"), setupcontainer.tipSelectionModel,
                     setupcontainer.tipName, null,
                     isRazedu ? qsTr("No tips available for selected profile") : qsTr("No adapters available for selected profile"))
    }
    // Back from the device-button menu reconfigures the list menu as the settings menu.
    Item {
        id: settingsMenuReopener
        function open() { liveView.openSettingsMenu() }
    }

    function moreMenuSelectionClickedHandler(index, selectionName) {
        if (index === 0) {
            openSettingsMenu()
        } else if (index === 1) {
            previousMenu = moreMenuView
            switchSubView(0)
        } else if (index === 2) {
            razeduInfoDialog.previousMenu = moreMenuView
            razeduInfoDialog.open()
        }
    }

    function listMenuChosen(index, selectionName) {
        var entry = listMenuItem.selectionModel[index]
        if (menuId === settingsMenuId) {
            if (index === 0)
                setupcontainer.autoCenter = !setupcontainer.autoCenter
            else if (index === 1)
                openDeviceButtonMenu()
            else if (index === 2)
                setupcontainer.fqmEnable = !setupcontainer.fqmEnable
        } else if (menuId === deviceButtonMenuId) {
            setupcontainer.devButton = entry.value
        } else if (menuId === profileMenuId) {
            setupcontainer.profileName = entry.selectionName
        } else if (menuId === tipMenuId) {
            setupcontainer.tipName = entry.selectionName
        }
    }

    // Without a connected probe the process takes no capture: the user is told why nothing
    // happens.
    function capture() {
        // Without its measurement application nothing is taken; its notice says so.
        if (typeof measAppWatcher !== "undefined" && !measAppWatcher.running)
            return
        // Frozen, the key takes the live image up again (as the probe's own button does).
        if (frozen && scopeConnected) {
            setupcontainer.operMode = "Live"
            return
        }
        if (!scopeConnected)
            notConnectedDialog.open()
        setupcontainer.operMode = setupcontainer.devButton === "Test" ? "Test" : "Snapshot"
    }

    function keyPressed_(event) {
        switch (event.key) {
        case Qt.Key_Return:
        case Qt.Key_Enter:
            capture()
            return true
        case Qt.Key_S:
        case Qt.Key_F5:
            // Not consumed: the window's save handling opens the save dialog after the switch.
            if (setupcontainer.storageAvailable && mainWindowPointer)
                mainWindowPointer.switchView(1, "Frozen View")
            return false
        case Qt.Key_Left:
        case Qt.Key_Right:
            if (setupcontainer.autoCenter) {
                infoDialog.open()
                return false
            }
            setupcontainer.offsetX = setupcontainer.offsetX + (event.key === Qt.Key_Right ? 50 : -50)
            return true
        case Qt.Key_Up:
        case Qt.Key_Down:
            if (setupcontainer.autoCenter) {
                infoDialog.open()
                return false
            }
            setupcontainer.offsetY = setupcontainer.offsetY + (event.key === Qt.Key_Down ? 50 : -50)
            return true
        }
        return false
    }

    Image {
        id: fiberImage
        objectName: "fiberImage"
        anchors.fill: parent
        cache: false
        opacity: liveView.scopeConnected ? 1 : 0

        MagnifyIndicator { id: magnifyIndicator }
        VerticalFocusQualityBar {
            id: fqmBar
            objectName: "fqmBar"
            x: 15
            width: 20
            anchors.top: magnifyIndicator.bottom
            anchors.topMargin: 10
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 40
            opacity: setupcontainer.fqmEnable ? 1 : 0
        }
        MouseArea {
            anchors.fill: parent
            onClicked: setupcontainer.scopeHighMagn = !setupcontainer.scopeHighMagn
        }
        Rectangle {
            objectName: "frozenMark"
            visible: liveView.frozen
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 15
            width: frozenText.implicitWidth + 12
            height: frozenText.implicitHeight + 6
            color: "white"
            border.width: 1
            border.color: "black"
            Text {
                id: frozenText
                objectName: "frozenText"
                anchors.centerIn: parent
                color: "black"
                font.pixelSize: 15
                text: qsTr("Frozen")
            }
        }
    }

    Item {
        id: notConnectedPanel
        objectName: "notConnectedPanel"
        anchors.fill: parent
        opacity: liveView.scopeConnected ? 0 : 1
        // The text box keeps the height its wrapped text needs: the picture above it is made
        // smaller when the view is short (the soft keys shown at start-up), never overlapped.
        readonly property real textNeeds: notConnectedText.contentHeight + 10
        Rectangle {
            id: probeFrame
            objectName: "probeFrame"
            y: 35
            width: parent.width - 40
            anchors.horizontalCenter: parent.horizontalCenter
            height: Math.max(0, Math.min(probePicture.implicitHeight + 20, parent.height - 35 - 35 - notConnectedPanel.textNeeds))
            color: "transparent"
            border.color: GlobalDefines.palettePurpleBackgroundColor
            Image {
                id: probePicture
                anchors.centerIn: parent
                width: parent.width - 20
                height: Math.max(0, Math.min(implicitHeight, parent.height - 20))
                fillMode: Image.PreserveAspectFit
                source: liveView.isRazedu ? "PICTURES/pictures/Orbisk_Q7200i.png" : "PICTURES/pictures/ZOV.png"
            }
        }
        Rectangle {
            objectName: "notConnectedBox"
            anchors.top: probeFrame.bottom
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 35
            width: probeFrame.width
            anchors.horizontalCenter: parent.horizontalCenter
            color: GlobalDefines.palettePurpleBackgroundColor
            Text {
                id: notConnectedText
                objectName: "notConnectedText"
                anchors.left: parent.left
                anchors.right: busyIcon.left
                anchors.verticalCenter: parent.verticalCenter
                anchors.margins: 5
                wrapMode: Text.WordWrap
                color: "white"
                font.pixelSize: 15
                text: liveView.probeStateText
            }
            Image {
                id: busyIcon
                objectName: "busyIcon"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                visible: liveView.scopeInitializing
                width: visible ? implicitWidth : 0
                source: "ICONS/icons/icons-black-old/01-refresh@2x.png"
            }
        }
    }

    OnScreenListMenu {
        id: listMenuItem
        objectName: "listMenu"
        parent: liveView
        mainWindowPointer: liveView.mainWindowPointer
        function selectionClickedHandler(index, selectionName) {
            liveView.listMenuChosen(index, selectionName)
        }
    }

    MicroScopeInfoDialog {
        id: razeduInfoDialog
        parent: liveView
        mainWindowPointer: liveView.mainWindowPointer
    }
    InfoDialog {
        id: notConnectedDialog
        objectName: "notConnectedDialog"
        parent: liveView
        mainWindowPointer: liveView.mainWindowPointer
        infoText: qsTr("No capture:") + "\n" + liveView.probeStateText
    }
    InfoDialog {
        id: infoDialog
        objectName: "autoCenterHint"
        parent: liveView
        mainWindowPointer: liveView.mainWindowPointer
        infoText: qsTr("Please deactivate Auto-Center in order to navigate in the picture!") + "\n"
                  + liveView.unbroken(qsTr("Go to \"More\" Menu -> \"%1\" -> \"Auto Center\"").arg(liveView.settingsMenuName))
    }
}
