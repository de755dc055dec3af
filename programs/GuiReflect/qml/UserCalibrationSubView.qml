import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines
import "StyleDefines.js" as StyleDefines
import "Keyboard.js" as Keyboard

// Leads the user through a user calibration of the return-loss head: each laser is lit in turn,
// the user measures its output level with a power meter and enters it, and the levels are saved
// as the termination powers in use. While the page is shown the process is in calibration mode
// (no measurement; only the laser of the current step is lit).
//
// States: welcome (1), wavelength 1 to 4 (2 to 5), summary (6), show calibration (7).
SubView {
    id: calibrationView
    objectName: "userCalibrationSubView"
    titleText: qsTr("User Calibration")
    color: GlobalDefines.paletteMenuBackgroundColor
    disableOnScreenMenuProperty: true
    resultTimerRunning: false
    button1Text: ""

    readonly property int welcomeState: 1
    readonly property int summaryState: 6
    readonly property int showState: 7
    property int calibState: welcomeState
    // The levels entered so far, one per wavelength; kept between runs.
    property var levels: ["0", "0", "0", "0"]
    property alias keyGrid: buttonRow
    readonly property int infoDialogID: 10

    readonly property int wavelengthStep: calibState >= 2 && calibState <= 5 ? calibState - 1 : 0
    readonly property string calibrationName: setupcontainer.userCalibEnable ? qsTr("User Calibration")
                                                                             : qsTr("Factory Calibration")
    readonly property bool shown: visible && opacity === 1

    // Calibration mode follows the page: on while it is fully shown, off once it is left.
    onShownChanged: {
        setupcontainer.userCalibMode = shown
        if (shown && GlobalDefines.autoHighlight)
            Keyboard.highlight(true)
    }
    onCalibStateChanged: {
        setupcontainer.userCalibWlen = calibState >= 2 && calibState <= 5 ? calibState - 1 : 0
        if (GlobalDefines.autoHighlight)
            Keyboard.highlight(true)
    }

    function wavelengthOf(k) {
        return [setupcontainer.wlen1, setupcontainer.wlen2, setupcontainer.wlen3, setupcontainer.wlen4][k - 1]
    }
    function levelLines(values) {
        var count = Math.max(1, Math.min(4, setupcontainer.wlenNumber))
        var text = ""
        for (var k = 1; k <= count; ++k)
            text += qsTr("\nPower Value %1 nm: %2").arg(wavelengthOf(k)).arg(values[k - 1])
        return text
    }
    readonly property string pageText: {
        if (calibState === welcomeState)
            return qsTr("Device is currently using %1.\n\nPress start to Calibrate.\nLasers will be activated and you will have to measure output power levels.").arg(calibrationName)
        if (wavelengthStep > 0)
            return qsTr("Laser %1 at %2 nm is now active.\nPlease measure output level then hit \"Enter Level.\"")
                    .arg(wavelengthStep).arg(setupcontainer.wlen[wavelengthStep - 1])
        if (calibState === summaryState)
            return qsTr("User Calibration finished!\n") + levelLines(levels)
        return qsTr("%1 Values:\n").arg(calibrationName)
                + levelLines([setupcontainer.calibValWlen1, setupcontainer.calibValWlen2,
                              setupcontainer.calibValWlen3, setupcontainer.calibValWlen4])
    }

    function openLevelInput() {
        var k = wavelengthStep
        if (k === 0)
            return
        var text = qsTr("Power Level ") + wavelengthOf(k) + " " + qsTr("nm") + " " + qsTr("[dBm]")
        inputDialogGlobal.dialogID = k
        inputDialogGlobal.previousMenu = null
        inputDialogGlobal.type = "double"
        inputDialogGlobal.decimalPlaces = 2
        inputDialogGlobal.disableSymbols = false
        inputDialogGlobal.inputLabelText = text
        inputDialogGlobal.titleText = text
        inputDialogGlobal.min = setupcontainer.referenceMin
        inputDialogGlobal.max = setupcontainer.referenceMax
        inputDialogGlobal.inputText = [setupcontainer.calibValWlen1, setupcontainer.calibValWlen2,
                                       setupcontainer.calibValWlen3, setupcontainer.calibValWlen4][k - 1]
        inputDialogGlobal.open()
    }

    // OK of the level input: the level of that wavelength, then the next wavelength or the summary.
    function dialogOkClicked() {
        var k = Number(inputDialogGlobal.dialogID)
        if (!(k >= 1 && k <= 4)) {
            console.log("**********************************************************")
            console.log("UserCalibrationSubView.qml inputDialog::onOkClicked() Error!!! dialogID wasn't set!")
            console.log("**********************************************************")
            return
        }
        var entered = levels.slice()
        entered[k - 1] = inputDialogGlobal.inputText
        levels = entered
        calibState = k < 4 && setupcontainer.wlenNumber > k ? k + 2 : summaryState
    }

    // The calibration goes into use only once the process has stored it.
    function save() {
        if (actioncontainer.userCalibSave(levels[0], levels[1], levels[2], levels[3])) {
            setupcontainer.userCalibEnable = true
        } else {
            infoDialog.dialogID = infoDialogID
            infoDialog.infoText = qsTr("User Calibration could not be saved.")
            infoDialog.open()
        }
        calibState = welcomeState
    }

    function buttonText(name) {
        switch (name) {
        case "start": return qsTr("Start\nCalibration")
        case "show": return qsTr("Show\nCalibration")
        case "switch": return setupcontainer.userCalibEnable ? qsTr("Use Factory\nCalibration") : qsTr("Use User\nCalibration")
        case "cancel": return qsTr("Cancel")
        case "enter": return qsTr("Enter\nLevel")
        case "save": return qsTr("Save")
        }
        return ""
    }
    function buttonShown(name) {
        if (calibState === welcomeState)
            return name === "start" || name === "show" || name === "switch"
        if (wavelengthStep > 0)
            return name === "cancel" || name === "enter"
        if (calibState === summaryState)
            return name === "cancel" || name === "save"
        return false
    }

    function press(name, button) {
        if (!button.visible || button.disabled)
            return
        if (name === "start")
            calibState = 2
        else if (name === "show")
            calibState = showState
        else if (name === "switch")
            setupcontainer.userCalibEnable = !setupcontainer.userCalibEnable
        else if (name === "cancel")
            calibState = welcomeState
        else if (name === "enter")
            openLevelInput()
        else if (name === "save")
            save()
    }

    // Back from the calibration values to the welcome page; anywhere else back leaves the page.
    function keyPressed_(event) {
        if (event.key === Qt.Key_B || event.key === Qt.Key_Back) {
            if (calibState === showState)
                calibState = welcomeState
            else
                switchBack()
            return true
        }
        return Keyboard.keysPressed(event)
    }

    Text {
        id: pageTextItem
        objectName: "userCalibrationText"
        anchors.fill: parent
        anchors.margins: 8
        anchors.bottomMargin: buttonRow.visibleCount > 0 ? buttonRow.height + 8 : 8
        text: calibrationView.pageText
        color: "#E4E1E6"
        wrapMode: Text.WordWrap
        fontSizeMode: Text.VerticalFit
        minimumPixelSize: 9
        font.pixelSize: StyleDefines.fontSizeNormal
    }

    Grid {
        id: buttonRow
        objectName: "userCalibrationButtons"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 50
        rows: 1
        readonly property bool welcome: calibrationView.calibState === calibrationView.welcomeState
        readonly property bool step: calibrationView.wavelengthStep > 0
        readonly property bool summary: calibrationView.calibState === calibrationView.summaryState
        readonly property int visibleCount: welcome ? 3 : (step || summary ? 2 : 0)
        columns: Math.max(1, visibleCount)
        readonly property real buttonWidth: visibleCount > 0 ? width / visibleCount : 0

        Repeater {
            model: ["start", "show", "switch", "cancel", "enter", "save"]
            MenuButton {
                objectName: modelData + "CalibrationButton"
                // the key navigation presses a button through clicked, a tap through buttonClick
                property string text: buttonText
                signal clicked(string text)
                buttonText: calibrationView.buttonText(modelData)
                visible: calibrationView.buttonShown(modelData)
                disabled: modelData === "switch" && !setupcontainer.userCalibAvailable
                width: buttonRow.buttonWidth
                height: buttonRow.height
                onButtonClick: calibrationView.press(modelData, this)
                onClicked: calibrationView.press(modelData, this)
            }
        }
    }

    InfoDialog {
        id: infoDialog
        objectName: "infoDialog"
        mainWindowPointer: calibrationView.mainWindowPointer
    }
}
