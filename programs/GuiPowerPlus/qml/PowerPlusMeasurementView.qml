import QtQuick 2.12

// The four-wavelength broadband power meter's measurement view: one big power reading with its
// wavelength and tone, or one row per wavelength while the meter measures two to four at once.
// Touching a power (or Return) steps through the modes; touching the wavelength steps to the
// next shown one, touching a row in relative mode edits that wavelength's reference.
MeasurementView {
    id: meterView
    objectName: "powerPlusMeasurementView"
    color: "black"

    readonly property real k: mag
    readonly property string measMode: setupcontainer.measMode
    readonly property string powerUnit: setupcontainer.powerUnit
    readonly property int wlenNumber: setupcontainer.wlenNumber
    readonly property string limit: setupcontainer.thrsPassWlen1
    readonly property bool autoLambdaDetected: setupcontainer.autoLambdaDetected
    readonly property int serialLambaWlen: setupcontainer.serialLambdaWlen
    readonly property bool severalWavelengths: wlenNumber > 1
    readonly property int bottomBarHeight: 10
    readonly property real wlenRowHeight: wlenNumber <= 0 ? 0
                                          : wlenNumber < 4 ? rowsArea.height / wlenNumber
                                                           : (rowsArea.height - bottomBarHeight) / wlenNumber
    readonly property int lambdaTableIndex: 0
    readonly property int inServiceIndex: 1
    readonly property int autoLambdaIndex: 2
    readonly property int measurementStorageIndex: 3
    readonly property int infoIndex: 4
    readonly property int reference1_ID: 1
    readonly property int reference2_ID: 2
    readonly property int reference3_ID: 3
    readonly property int reference4_ID: 4
    readonly property int wlen_ID: 5

    button1Text: qsTr("dBm/Watt")
    button2Text: qsTr("dB")
    button2Disabled: measMode === "Relative"
    button3Text: "\u03bb"
    button4Text: qsTr("Pass/Fail")
    button4Disabled: measMode === "PassFail"
    button5Text: qsTr("Store\nABS->REF")

    onButton1Click: mainWindowPointer.setDbmWatt()
    onButton2Click: mainWindowPointer.setDb()
    onButton3Click: wavelengthSelectionMenu.open()
    onButton4Click: mainWindowPointer.setPassFail()
    onButton5Click: mainWindowPointer.setAbsToRef()

    SelectionElement { id: tableEntry; selectionName: qsTr("Edit %1-Table (Ref., Limit, ...)").arg("\u03bb"); buttonType: "more" }
    SelectionElement { id: inServiceEntry; selectionName: "In-Service"; buttonType: "bool"; checked: setupcontainer.inServiceEnabled }
    SelectionElement {
        id: autoLambdaEntry
        selectionName: "Auto \u03bb"
        buttonType: "bool"
        checked: setupcontainer.autoLambda
        disabled: setupcontainer.inServiceEnabled
    }
    SelectionElement { id: dataEntry; selectionName: qsTr("Measurement Data"); buttonType: "more"; icon: "33-cabinet.png" }
    SelectionElement { id: infoEntry; selectionName: qsTr("Info"); buttonType: "more"; icon: "442-information-symbol1.png" }
    moreMenuModel: [tableEntry, inServiceEntry, autoLambdaEntry, dataEntry, infoEntry]
    moreMenuTitleText: qsTr("Powermeter Settings")

    function moreMenuSelectionClickedHandler(index, selectionName) {
        if (index === inServiceIndex) {
            setupcontainer.inServiceEnabled = !setupcontainer.inServiceEnabled
        } else if (index === autoLambdaIndex) {
            setupcontainer.autoLambda = !setupcontainer.autoLambda
        } else {
            previousMenu = moreMenuView
            switchSubView(index === lambdaTableIndex ? 4 : index === measurementStorageIndex ? 0 : 3)
        }
    }

    // Reads wlenNumber itself: called from onWlenNumberChanged, it may run before the
    // severalWavelengths binding has taken the new count.
    function updateTitle() {
        if (wlenNumber > 1)
            titleText = autoLambdaDetected ? "Auto \u03bb" : ""
        else
            titleText = wlenNumber === 1 && measMode === "PassFail" ? qsTr("Limit:") + " " + limit + " dBm" : ""
    }
    onWlenNumberChanged: updateTitle()
    onMeasModeChanged: {
        if (!severalWavelengths)
            updateTitle()
        updateResults()
    }
    onPowerUnitChanged: updateResults()
    onLimitChanged: if (!severalWavelengths && wlenNumber === 1 && measMode === "PassFail") updateTitle()
    onAutoLambdaDetectedChanged: if (severalWavelengths) updateTitle()
    Component.onCompleted: updateTitle()

    function powerOrVerdict(n) {
        return measMode === "PassFail" ? resultcontainer["thrsEvalWlen" + n] : resultcontainer["powerLevelWlen" + n]
    }

    function updateResults() {
        singlePower.powerText = powerOrVerdict(1)
        toneBox.tone = resultcontainer.tone
        singleWavelength.power = resultcontainer.powerLevelDbmWlen1
        for (var n = 1; n <= 4; ++n) {
            var power = rowPowers.itemAt(n - 1)
            var wavelength = rowWavelengths.itemAt(n - 1)
            if (power)
                power.powerText = powerOrVerdict(n)
            if (wavelength)
                wavelength.power = resultcontainer["powerLevelDbmWlen" + n]
        }
    }

    function keyPressed_(event) {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            mainWindowPointer.toogleMeasStates()
            return true
        }
        return false
    }

    function toggleModes() {
        closeOnScreenMenu()
        mainWindowPointer.toogleMeasStates()
    }

    function openWavelengthInput() {
        var dialog = inputDialogGlobal
        dialog.dialogID = wlen_ID
        dialog.type = "int"
        dialog.inputLabelText = qsTr("Wavelength [nm]")
        dialog.titleText = dialog.inputLabelText
        dialog.min = setupcontainer.wlenMin
        dialog.max = setupcontainer.wlenMax
        dialog.inputText = ""
        dialog.previousMenu = null
        dialog.open()
    }

    function openReferenceInput(n) {
        closeOnScreenMenu()
        var dialog = inputDialogGlobal
        dialog.dialogID = n
        dialog.type = "double"
        dialog.inputLabelText = qsTr("Reference") + " " + setupcontainer["wlen" + n] + " " + qsTr("nm") + " " + qsTr("[dBm]")
        dialog.titleText = dialog.inputLabelText
        dialog.min = setupcontainer.referenceMin
        dialog.max = setupcontainer.referenceMax
        dialog.inputText = setupcontainer["referenceWlen" + n]
        dialog.previousMenu = null
        dialog.open()
    }

    function dialogOkClicked() {
        var id = Number(inputDialogGlobal.dialogID)
        var text = inputDialogGlobal.inputText
        if (id === wlen_ID) {
            setupcontainer.addWlen(Number(text))
            setupcontainer.wlenUser = Number(text)
        } else if (id >= reference1_ID && id <= reference4_ID) {
            setupcontainer["referenceWlen" + id] = text
        } else if (id === 0) {
            console.log("**********************************************************")
            console.log("PowerMeasurementView.qml inputDialog::onOkClicked() Error!!! dialogID wasn't set!")
            console.log("**********************************************************")
        }
    }

    Item {
        id: singleLayout
        objectName: "singleLayout"
        anchors.fill: parent
        opacity: meterView.severalWavelengths ? 0 : 1
        enabled: !meterView.severalWavelengths

        PowerLevelLabel {
            id: singlePower
            objectName: "powerLevelLabel"
            sizeFactor: meterView.k
            width: parent.width
            height: parent.height * 2 / 3
            unitText: meterView.measMode === "PassFail" ? "" : setupcontainer.visiblePowerUnitWlen1
            inServiceText: "In-Service " + (setupcontainer.inServiceEnabled ? qsTr("On") : qsTr("Off"))
            onClicked: meterView.toggleModes()
        }
        WavelengthLabel {
            id: singleWavelength
            objectName: "wavelengthLabel"
            sizeFactor: meterView.k
            anchors.top: singlePower.bottom
            anchors.bottom: parent.bottom
            width: parent.width / 2
            wavelength: setupcontainer.wlen1 + " " + qsTr("nm")
            reference: setupcontainer.referenceWlen1
            relative: meterView.measMode === "Relative"
            passFail: meterView.measMode === "PassFail"
            onClicked: setupcontainer.nextWlen()
        }
        ModulationLabel {
            id: toneBox
            objectName: "modulationLabel"
            sizeFactor: meterView.k
            anchors.top: singlePower.bottom
            anchors.bottom: parent.bottom
            anchors.left: singleWavelength.right
            anchors.right: parent.right
            autoLambdaDetected: meterView.autoLambdaDetected
        }
    }

    Item {
        id: rowsArea
        objectName: "rowsLayout"
        anchors.fill: parent
        opacity: meterView.severalWavelengths ? 1 : 0
        enabled: meterView.severalWavelengths

        Column {
            Repeater {
                id: rowWavelengths
                model: 4
                MultiLambdaWavelengthLabel {
                    objectName: "wavelengthRow" + (index + 1)
                    sizeFactor: meterView.k
                    width: rowsArea.width * 3 / 8
                    height: visible ? meterView.wlenRowHeight : 0
                    visible: index < 2 || meterView.wlenNumber > index
                    wavelength: setupcontainer["wlen" + (index + 1)] + " " + qsTr("nm")
                    reference: setupcontainer["referenceWlen" + (index + 1)]
                    limitText: "Limit: " + setupcontainer["thrsPassWlen" + (index + 1)] + " dBm"
                    relative: meterView.measMode === "Relative"
                    passFail: meterView.measMode === "PassFail"
                    serialWavelength: meterView.serialLambaWlen
                    onClicked: if (meterView.measMode === "Relative") meterView.openReferenceInput(index + 1)
                }
            }
        }
        Column {
            x: rowsArea.width * 3 / 8
            Repeater {
                id: rowPowers
                model: 4
                MultiLambdaPowerLevelLabel {
                    objectName: "powerRow" + (index + 1)
                    sizeFactor: meterView.k
                    width: rowsArea.width * 5 / 8
                    height: visible ? meterView.wlenRowHeight : 0
                    visible: index < 2 || meterView.wlenNumber > index
                    unitText: meterView.measMode === "PassFail" ? "" : setupcontainer["visiblePowerUnitWlen" + (index + 1)]
                    onClicked: meterView.toggleModes()
                }
            }
        }
        Rectangle {
            objectName: "bottomBar"
            anchors.bottom: parent.bottom
            width: parent.width
            height: meterView.bottomBarHeight
            color: "#E1E2E2"
            visible: meterView.wlenNumber > 3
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
