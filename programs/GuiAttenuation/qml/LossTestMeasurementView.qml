import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines

// The loss test's measurement view: the laser switch with its warning sign, the output markers
// of a source with two outputs, and one tile per laser with its loss or pass/fail verdict.
MeasurementView {
    id: lossView
    objectName: "lossTestMeasurementView"
    color: "black"

    readonly property bool dualOutput: setupcontainer.outputNumber > 1
    readonly property bool laserOn: setupcontainer.enableLaser
    readonly property int infoDialogID: 1
    readonly property int referencingDialogID: 2

    button1Text: laserOn ? qsTr("Laser off") : qsTr("Laser on")
    button2Text: qsTr("Select %1").arg("\u03bb")
    button3Text: qsTr("Referencing")
    button4Text: qsTr("dB")
    button5Text: qsTr("Pass/Fail")
    button4Disabled: setupcontainer.measMode === "Relative"
    button5Disabled: setupcontainer.measMode === "PassFail"

    SelectionElement { id: editEntry; selectionName: qsTr("Edit Ref. & Limit"); buttonType: "more" }
    SelectionElement { id: dataEntry; selectionName: qsTr("Measurement Data"); buttonType: "more"; icon: "33-cabinet.png" }
    SelectionElement { id: infoEntry; selectionName: qsTr("Info"); buttonType: "more"; icon: "442-information-symbol1.png" }
    moreMenuModel: [editEntry, dataEntry, infoEntry]
    moreMenuTitleText: qsTr("Loss Test Settings")

    onButton1Click: toggleLaser()
    onButton2Click: laserSelectionMenu.open()
    onButton3Click: startReferencing()
    onButton4Click: mainWindowPointer.setDb()
    onButton5Click: mainWindowPointer.setPassFail()

    function toggleLaser() {
        setupcontainer.enableLaser = !setupcontainer.enableLaser
    }

    function showInfo(text) {
        infoDialog.dialogID = infoDialogID
        infoDialog.showOkButton = true
        infoDialog.timeout = false
        infoDialog.ready = true
        infoDialog.infoText = text
        infoDialog.open()
    }

    function startReferencing() {
        if (!setupcontainer.enableLaser) {
            showInfo(qsTr("Referencing not possible. Laser is off."))
            return
        }
        mainWindowPointer.setAbsToRef()
        infoDialog.dialogID = referencingDialogID
        infoDialog.showOkButton = false
        infoDialog.ready = Qt.binding(function() { return !setupcontainer.referencingBusy })
        infoDialog.timeout = true
        infoDialog.infoText = qsTr("Referencing active port at all wavelength...")
        infoDialog.open()
    }

    function moreMenuSelectionClickedHandler(index, selectionName) {
        previousMenu = moreMenuView
        if (index === 0)
            switchSubView(4)
        else if (index === 1)
            switchSubView(0)
        else if (index === 2)
            switchSubView(3)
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
            showInfo(qsTr("Saving not possible. Laser is off."))
            return true
        }
        return false
    }

    LaserSwitchArea {
        id: laserArea
        width: parent.width
        height: lossView.height / 3 + 15
        laserOn: lossView.laserOn
        onToggled: lossView.toggleLaser()
        Repeater {
            model: 2
            Rectangle {
                objectName: "outputMarker" + (index + 1)
                width: 35; height: 35; radius: 3
                color: GlobalDefines.palettePurpleBackgroundColor
                x: index === 0 ? 5 : laserArea.width - width - 5
                y: 5
                visible: lossView.dualOutput
                opacity: setupcontainer.enabledOutput === index + 1 ? 1.0 : 0.40
                Image { anchors.centerIn: parent; source: "PICTURES/pictures/OutputSymbol.png" }
            }
        }
        MouseArea {
            objectName: "output1Zone"
            width: 50; height: 50
            onClicked: actioncontainer.changeToOutput(1)
        }
        MouseArea {
            objectName: "output2Zone"
            width: 50; height: 50
            x: laserArea.width - width
            onClicked: actioncontainer.changeToOutput(2)
        }
    }

    LaserLabelGrid {
        id: results
        anchors.top: laserArea.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        Rectangle {
            objectName: "output1Frame"
            visible: lossView.dualOutput
            color: "transparent"; border.color: "#888888"; border.width: 2
            x: 1; width: results.halfW - 1; height: results.height - 1
        }
        Rectangle {
            objectName: "output2Frame"
            visible: lossView.dualOutput
            color: "transparent"; border.color: "#888888"; border.width: 2
            x: 1; width: results.width - 2; height: results.height - 1
        }
    }

    LaserSelectionMenu {
        id: laserSelectionMenu
        parent: lossView
        mainWindowPointer: lossView.mainWindowPointer
    }

    InfoDialog {
        id: infoDialog
        objectName: "infoDialog"
        mainWindowPointer: lossView.mainWindowPointer
        onOkClicked: {
            if (Number(dialogID) === 0) {
                console.log("**********************************************************")
                console.log("LossTestMeasurementView.qml infoDialog::onOkClicked() Error!!! dialogID wasn't set!")
                console.log("**********************************************************")
            }
        }
    }
}
