import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines

// The broadband power meter's measurement view: the power box (touch or Return steps through
// the modes), the wavelength box (touch selects the next shown wavelength) and the tone box,
// the input symbols, the wavelength menu with its input of a new wavelength.
MeasurementView {
    id: meterView
    objectName: "powerMeterMeasurementView"
    color: "black"

    readonly property string measMode: setupcontainer.measMode
    readonly property string powerUnit: setupcontainer.powerUnit
    readonly property bool evaluation: setupcontainer.enableEvaluation
    readonly property bool showInputSymbol: setupcontainer.showInputSymbol
    readonly property bool autoLambdaDetected: setupcontainer.autoLambdaDetected
    readonly property string thrsPass: setupcontainer.thrsPass
    readonly property int wavelengthID: 2

    button1Text: qsTr("dBm/Watt")
    button2Text: qsTr("dB")
    button2Disabled: measMode === "Relative"
    button3Text: "\u03bb"
    button4Text: evaluation ? qsTr("Pass/Fail") : qsTr("Store\nABS->REF")
    button4Disabled: evaluation && measMode === "PassFail"
    button5Text: evaluation ? qsTr("Store\nABS->REF") : qsTr("More")
    button5Icon: evaluation ? "" : "more-26.png"
    button6Text: evaluation ? qsTr("More") : ""

    onButton1Click: mainWindowPointer.setDbmWatt()
    onButton2Click: mainWindowPointer.setDb()
    onButton3Click: wavelengthSelectionMenu.open()
    onButton4Click: evaluation ? mainWindowPointer.setPassFail() : mainWindowPointer.setAbsToRef()
    onButton5Click: evaluation ? mainWindowPointer.setAbsToRef() : openMoreMenu()

    SelectionElement {
        id: tableEntry
        selectionName: meterView.evaluation ? qsTr("Edit %1-Table (Ref., Limit, ...)").arg("\u03bb")
                                            : qsTr("Edit %1-Table (Ref., ...)").arg("\u03bb")
        buttonType: "more"
    }
    SelectionElement { id: autoLambdaEntry; selectionName: "Auto \u03bb"; buttonType: "bool"; checked: setupcontainer.autoLambda }
    SelectionElement { id: dataEntry; selectionName: qsTr("Measurement Data"); buttonType: "more"; icon: "33-cabinet.png" }
    SelectionElement { id: infoEntry; selectionName: qsTr("Info"); buttonType: "more"; icon: "442-information-symbol1.png" }
    moreMenuModel: [tableEntry, autoLambdaEntry, dataEntry, infoEntry]
    moreMenuTitleText: qsTr("Powermeter Settings")

    function moreMenuSelectionClickedHandler(index, selectionName) {
        if (index === 1) {
            setupcontainer.autoLambda = !setupcontainer.autoLambda
            return
        }
        previousMenu = moreMenuView
        switchSubView(index === 0 ? 4 : index === 2 ? 0 : 3)
    }

    function updateTitle() {
        titleText = measMode === "PassFail" ? qsTr("Limit:") + " " + thrsPass + " dBm" : ""
    }
    onMeasModeChanged: {
        updateTitle()
        updateResults()
    }
    onPowerUnitChanged: updateResults()
    onThrsPassChanged: if (measMode === "PassFail") updateTitle()
    Component.onCompleted: updateTitle()

    function updateResults() {
        powerBox.powerText = measMode === "PassFail" ? resultcontainer.thrsEval : resultcontainer.powerLevel
        toneBox.tone = resultcontainer.tone
        wavelengthBox.power = resultcontainer.powerLevelDbm
    }

    function keyPressed_(event) {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            mainWindowPointer.toogleMeasStates()
            return true
        }
        return false
    }

    function openWavelengthInput() {
        inputDialogGlobal.dialogID = wavelengthID
        inputDialogGlobal.type = "int"
        inputDialogGlobal.inputLabelText = qsTr("Wavelength [nm]")
        inputDialogGlobal.titleText = qsTr("Wavelength [nm]")
        inputDialogGlobal.min = setupcontainer.wlenMin
        inputDialogGlobal.max = setupcontainer.wlenMax
        inputDialogGlobal.inputText = ""
        inputDialogGlobal.previousMenu = null
        inputDialogGlobal.open()
    }

    function dialogOkClicked() {
        var id = Number(inputDialogGlobal.dialogID)
        if (id === wavelengthID) {
            setupcontainer.addWlen(Number(inputDialogGlobal.inputText))
            setupcontainer.wlenUser = Number(inputDialogGlobal.inputText)
        } else if (id === 0) {
            console.log("**********************************************************")
            console.log("PowerMeasurementView.qml inputDialog::onOkClicked() Error!!! dialogID wasn't set!")
            console.log("**********************************************************")
        }
    }

    Item {
        id: boxes
        anchors.fill: parent

        PowerLevelLabel {
            id: powerBox
            objectName: "powerLevelLabel"
            width: parent.width
            height: parent.height * 2 / 3
            unitText: meterView.measMode === "PassFail" ? "" : setupcontainer.visiblePowerUnit
            lowered: meterView.showInputSymbol
            onClicked: {
                meterView.closeOnScreenMenu()
                meterView.mainWindowPointer.toogleMeasStates()
            }
        }
        WavelengthLabel {
            id: wavelengthBox
            objectName: "wavelengthLabel"
            anchors.top: powerBox.bottom
            anchors.bottom: parent.bottom
            width: parent.width / 2
            wavelength: setupcontainer.wlen + " " + qsTr("nm")
            reference: setupcontainer.reference
            relative: meterView.measMode === "Relative"
            passFail: meterView.measMode === "PassFail"
            onClicked: setupcontainer.nextWlen()
        }
        ModulationLabel {
            id: toneBox
            objectName: "modulationLabel"
            anchors.top: powerBox.bottom
            anchors.bottom: parent.bottom
            anchors.left: wavelengthBox.right
            anchors.right: parent.right
            autoLambdaDetected: meterView.autoLambdaDetected
        }
        Repeater {
            model: 2
            Rectangle {
                objectName: index === 0 ? "inputSymbolLeft" : "inputSymbolRight"
                width: 35
                height: 35
                radius: 3
                y: 11
                x: index === 0 ? 75 : boxes.width - 75 - width
                color: GlobalDefines.palettePurpleBackgroundColor
                opacity: meterView.showInputSymbol ? (index === 0 ? 1 : 0.4) : 0
                Image {
                    anchors.centerIn: parent
                    source: "PICTURES/pictures/InputSymbol.png"
                }
            }
        }
    }

    OnScreenListMenu {
        id: wavelengthSelectionMenu
        objectName: "wavelengthSelectionMenu"
        name: "wavelengthSelectionMenu"
        mainWindowPointer: meterView.mainWindowPointer
        titleText: qsTr("Select Wavelength")
        selectionModel: setupcontainer.wavelengthSelectionModel
        selectedValue: String(setupcontainer.wlenUser)
        onSelectedValueChanged: console.log("WavelengthSelectionMenu::onSelectedValueChanged: " + selectedValue)
        function selectionClickedHandler(index, selectionName) {
            var entry = selectionModel[index]
            if (!entry)
                return
            if (entry.value === "-1") {
                meterView.openWavelengthInput()
                return
            }
            console.log("WavelengthSelectionMenu::onSelectionClicked() value: " + entry.value)
            setupcontainer.wlenUser = Number(entry.value)
        }
    }
}
