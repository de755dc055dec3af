import QtQuick 2.12

// The return-loss meter's measurement view: the laser switch with its warning sign and one tile
// per laser with its return loss or pass/fail verdict; normalizing on the open port.
MeasurementView {
    id: returnLossView
    objectName: "returnLossMeasurementView"
    color: "black"

    readonly property bool laserOn: setupcontainer.enableLaser
    readonly property int infoDialogID: 1
    readonly property int normalizingDialogID: 2
    readonly property int normalizingPromptID: 3

    button1Text: laserOn ? qsTr("Laser off") : qsTr("Laser on")
    button2Text: qsTr("Select %1").arg("\u03bb")
    button3Text: qsTr("Normalizing")
    button4Text: qsTr("dB")
    button5Text: qsTr("Pass/Fail")
    button4Disabled: setupcontainer.measMode === "Relative"
    button5Disabled: setupcontainer.measMode === "PassFail"

    SelectionElement { id: limitEntry; selectionName: qsTr("Edit Limit"); buttonType: "more" }
    SelectionElement { id: dataEntry; selectionName: qsTr("Measurement Data"); buttonType: "more"; icon: "33-cabinet.png" }
    SelectionElement { id: calibrationEntry; selectionName: qsTr("User Calibration"); buttonType: "more" }
    SelectionElement { id: infoEntry; selectionName: qsTr("Info"); buttonType: "more"; icon: "442-information-symbol1.png" }
    moreMenuModel: [limitEntry, dataEntry, calibrationEntry, infoEntry]
    moreMenuTitleText: qsTr("Return Loss Settings")

    onButton1Click: toggleLaser()
    onButton2Click: laserSelectionMenu.open()
    onButton3Click: startNormalizing()
    onButton4Click: mainWindowPointer.setDb()
    onButton5Click: mainWindowPointer.setPassFail()

    function toggleLaser() {
        setupcontainer.enableLaser = !setupcontainer.enableLaser
    }

    function showInfo(id, text) {
        infoDialog.dialogID = id
        infoDialog.showOkButton = true
        infoDialog.timeout = false
        infoDialog.ready = true
        infoDialog.infoText = text
        infoDialog.open()
    }

    // Normalizing needs the lasers on and the port open: the user confirms, then the busy dialog
    // stays until the process has taken the references.
    function startNormalizing() {
        if (!setupcontainer.enableLaser) {
            showInfo(infoDialogID, qsTr("Normalizing not possible. Laser is off."))
            return
        }
        showInfo(normalizingPromptID, qsTr("Normalizing open Port. For higher accuracy use a singlemode Mandrel!"))
    }

    function normalize() {
        mainWindowPointer.setAbsToRef()
        infoDialog.dialogID = normalizingDialogID
        infoDialog.showOkButton = false
        infoDialog.ready = Qt.binding(function() { return !setupcontainer.referencingBusy })
        infoDialog.timeout = true
        infoDialog.infoText = qsTr("Normalizing...")
        infoDialog.open()
    }

    function moreMenuSelectionClickedHandler(index, selectionName) {
        previousMenu = moreMenuView
        var subViews = [4, 0, 5, 3]
        if (index >= 0 && index < subViews.length)
            switchSubView(subViews[index])
    }

    function updateResults() {
        results.updateResults()
    }

    function keyPressed_(event) {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            toggleLaser()
            return true
        }
        if ((event.key === Qt.Key_S || event.key === Qt.Key_F5) && !setupcontainer.enableLaser) {
            showInfo(infoDialogID, qsTr("Saving not possible. Laser is off."))
            return true
        }
        return false
    }

    LaserSwitchArea {
        id: laserArea
        width: parent.width
        height: returnLossView.height / 3 + 15
        laserOn: returnLossView.laserOn
        onToggled: returnLossView.toggleLaser()
    }

    LaserLabelGrid {
        id: results
        anchors.top: laserArea.bottom
        anchors.bottom: parent.bottom
        width: parent.width
    }

    LaserSelectionMenu {
        id: laserSelectionMenu
        parent: returnLossView
        mainWindowPointer: returnLossView.mainWindowPointer
    }

    InfoDialog {
        id: infoDialog
        objectName: "infoDialog"
        mainWindowPointer: returnLossView.mainWindowPointer
        onOkClicked: {
            var id = Number(dialogID)
            if (id === returnLossView.normalizingPromptID) {
                // opened once this dialog has closed
                Qt.callLater(returnLossView.normalize)
            } else if (id === 0) {
                console.log("**********************************************************")
                console.log("ReturnLossMeasurementView.qml infoDialog::onOkClicked() Error!!! dialogID wasn't set!")
                console.log("**********************************************************")
            }
        }
    }
}
