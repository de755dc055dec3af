import QtQuick 2.12

// The PON meter's measurement view: one row per wavelength (two or three), the wavelength on
// the left, the power or its evaluation on the right; mode keys, the more menu, the
// threshold-set menu and the reference inputs.
MeasurementView {
    id: ponView
    objectName: "ponMeasurementView"
    color: "black"

    property string measMode: setupcontainer.measMode
    property string thresholdSetName: setupcontainer.thresholdSetName
    property string powerUnit: setupcontainer.powerUnit
    readonly property int wlenCount: setupcontainer.wlenNumber
    readonly property bool passFail: measMode === "PassFail"
    readonly property real rowHeight: wlenCount > 0 ? rows.height / wlenCount : rows.height

    readonly property int reference1_ID: 1
    readonly property int reference2_ID: 2
    readonly property int reference3_ID: 3
    // Menu indexes of the entries after the references; the shorter menu of two wavelengths
    // moves them up by one (initView).
    property int reference3Index: 4
    property int measurementDataIndex: 5
    property int infoIndex: 6

    button1Text: qsTr("dBm/Watt")
    button2Text: qsTr("dB")
    button3Text: qsTr("Pass/Fail")
    button4Text: qsTr("Store\nABS->REF")
    button5Text: qsTr("More")
    button5Icon: "more-26.png"
    button6Text: ""
    button2Disabled: measMode === "Relative"
    button3Disabled: measMode === "PassFail"
    moreMenuModel: setupcontainer.moreMenuSelectionModel
    moreMenuTitleText: qsTr("ROZidive Settings")

    onButton1Click: mainWindowPointer.setDbmWatt()
    onButton2Click: mainWindowPointer.setDb()
    onButton3Click: mainWindowPointer.setPassFail()
    onButton4Click: mainWindowPointer.setAbsToRef()
    onButton5Click: openMoreMenu()

    function initView() {
        if (setupcontainer.wlenNumber === 2) {
            reference3Index = -1
            measurementDataIndex = 4
            infoIndex = 5
        }
    }

    function updateResults() {
        var fields = [power1, power2, power3]
        var labels = [label1, label2, label3]
        var levels = [function() { return resultcontainer.powerLevelWlen1 },
                      function() { return resultcontainer.powerLevelWlen2 },
                      function() { return resultcontainer.powerLevelWlen3 }]
        var evals = [function() { return resultcontainer.thrsEvalWlen1 },
                     function() { return resultcontainer.thrsEvalWlen2 },
                     function() { return resultcontainer.thrsEvalWlen3 }]
        var dbms = [function() { return resultcontainer.powerLevelDbmWlen1 },
                    function() { return resultcontainer.powerLevelDbmWlen2 },
                    function() { return resultcontainer.powerLevelDbmWlen3 }]
        for (var i = 0; i < 3; ++i) {
            if (setupcontainer.measMode !== "PassFail")
                fields[i].powerLevelLabelText = levels[i]()
            else
                fields[i].powerLevelLabelText = evals[i]()
            labels[i].power = dbms[i]()
        }
    }

    function renewTitle() {
        titleText = setupcontainer.measMode === "PassFail" ? qsTr("Set:") + " " + thresholdSetName : ""
    }

    onMeasModeChanged: { renewTitle(); updateResults() }
    onThresholdSetNameChanged: if (measMode === "PassFail") renewTitle()
    onPowerUnitChanged: updateResults()
    Component.onCompleted: renewTitle()

    function moreMenuSelectionClickedHandler(index, selectionName) {
        if (index === 0) {
            thresholdSelectionMenu.open()
        } else if (index === 1) {
            previousMenu = moreMenuView
            switchSubView(3)
        } else if (index === 2) {
            inputDialogGlobal.previousMenu = moreMenuView
            showReference1Input()
        } else if (index === 3) {
            inputDialogGlobal.previousMenu = moreMenuView
            showReference2Input()
        } else if (index === reference3Index) {
            inputDialogGlobal.previousMenu = moreMenuView
            showReference3Input()
        } else if (index === measurementDataIndex) {
            previousMenu = moreMenuView
            switchSubView(0)
        } else if (index === infoIndex) {
            previousMenu = moreMenuView
            switchSubView(4)
        }
    }

    function showReferenceInput(id, wlen, current, min, max) {
        closeOnScreenMenu()
        var text = qsTr("Reference") + " " + wlen + " " + qsTr("nm") + " " + qsTr("[dBm]")
        inputDialogGlobal.dialogID = id
        inputDialogGlobal.type = "double"
        inputDialogGlobal.disableSymbols = false
        inputDialogGlobal.inputLabelText = text
        inputDialogGlobal.titleText = text
        inputDialogGlobal.min = min
        inputDialogGlobal.max = max
        inputDialogGlobal.inputText = current
        inputDialogGlobal.open()
    }
    function showReference1Input() {
        showReferenceInput(reference1_ID, setupcontainer.wlen1, setupcontainer.referenceWlen1,
                           setupcontainer.referenceWlen1Min, setupcontainer.referenceWlen1Max)
    }
    function showReference2Input() {
        showReferenceInput(reference2_ID, setupcontainer.wlen2, setupcontainer.referenceWlen2,
                           setupcontainer.referenceWlen2Min, setupcontainer.referenceWlen2Max)
    }
    function showReference3Input() {
        showReferenceInput(reference3_ID, setupcontainer.wlen3, setupcontainer.referenceWlen3,
                           setupcontainer.referenceWlen3Min, setupcontainer.referenceWlen3Max)
    }
    // A tap on a wavelength opens its reference input, only in relative mode.
    function wavelengthClicked(row) {
        if (measMode !== "Relative")
            return
        inputDialogGlobal.previousMenu = null
        if (row === 1) showReference1Input()
        else if (row === 2) showReference2Input()
        else showReference3Input()
    }

    function dialogOkClicked() {
        var id = Number(inputDialogGlobal.dialogID)
        var text = inputDialogGlobal.inputText
        if (id === reference1_ID) {
            setupcontainer.referenceWlen1 = text
        } else if (id === reference2_ID) {
            setupcontainer.referenceWlen2 = text
        } else if (id === reference3_ID) {
            setupcontainer.referenceWlen3 = text
        } else {
            console.log("**********************************************************")
            console.log("PONMeasurementView.qml inputDialog::onOkClicked() Error!!! dialogID wasn't set!")
            console.log("**********************************************************")
        }
    }

    function tapPower() {
        closeOnScreenMenu()
        mainWindowPointer.toogleMeasStates()
    }

    function keyPressed_(event) {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            mainWindowPointer.toogleMeasStates()
            return true
        }
        return false
    }

    Item {
        id: rows
        anchors.fill: parent
        Column {
            id: labels
            width: parent.width * 3 / 8
            WavelengthLabel {
                id: label1; objectName: "wavelengthLabel1"
                width: parent.width; height: ponView.rowHeight
                wavelength: setupcontainer.wlen1 + " " + qsTr("nm")
                ponLocation: "ONT"
                reference: setupcontainer.referenceWlen1
                wlenNumber: setupcontainer.wlenNumber
                relativeMode: ponView.measMode === "Relative"
                passFailMode: ponView.measMode === "PassFail"
                power: resultcontainer.powerLevelDbmWlen1
                onClicked: ponView.wavelengthClicked(1)
            }
            WavelengthLabel {
                id: label2; objectName: "wavelengthLabel2"
                width: parent.width; height: ponView.rowHeight
                wavelength: setupcontainer.wlen2 + " " + qsTr("nm")
                ponLocation: "OLT"
                reference: setupcontainer.referenceWlen2
                wlenNumber: setupcontainer.wlenNumber
                relativeMode: ponView.measMode === "Relative"
                passFailMode: ponView.measMode === "PassFail"
                power: resultcontainer.powerLevelDbmWlen2
                onClicked: ponView.wavelengthClicked(2)
            }
            WavelengthLabel {
                id: label3; objectName: "wavelengthLabel3"
                width: parent.width; height: ponView.rowHeight
                opacity: ponView.wlenCount === 3 ? 1 : 0
                wavelength: setupcontainer.wlen3 + " " + qsTr("nm")
                ponLocation: "RF Video"
                reference: setupcontainer.referenceWlen3
                wlenNumber: setupcontainer.wlenNumber
                relativeMode: ponView.measMode === "Relative"
                passFailMode: ponView.measMode === "PassFail"
                power: resultcontainer.powerLevelDbmWlen3
                onClicked: ponView.wavelengthClicked(3)
            }
        }
        Column {
            anchors.left: labels.right
            anchors.right: parent.right
            PowerLevelLabel {
                id: power1; objectName: "powerLevelLabel1"
                width: parent.width; height: ponView.rowHeight
                powerUnitLabelText: ponView.passFail ? "" : setupcontainer.visiblePowerUnitWlen1
                onClicked: ponView.tapPower()
            }
            PowerLevelLabel {
                id: power2; objectName: "powerLevelLabel2"
                width: parent.width; height: ponView.rowHeight
                powerUnitLabelText: ponView.passFail ? "" : setupcontainer.visiblePowerUnitWlen2
                onClicked: ponView.tapPower()
            }
            PowerLevelLabel {
                id: power3; objectName: "powerLevelLabel3"
                width: parent.width; height: ponView.rowHeight
                opacity: ponView.wlenCount === 3 ? 1 : 0
                powerUnitLabelText: ponView.passFail ? "" : setupcontainer.visiblePowerUnitWlen3
                onClicked: ponView.tapPower()
            }
        }
    }

    OnScreenListMenu {
        id: thresholdSelectionMenu
        objectName: "thresholdSelectionMenu"
        name: "thresholdSelectionMenu"
        parent: ponView
        mainWindowPointer: ponView.mainWindowPointer
        titleText: qsTr("Select Threshold Set")
        selectionModel: setupcontainer.thrsSelectionModel
        selectedValue: setupcontainer.thresholdSetName
        previousMenu: ponView.moreMenuView
        function selectionClickedHandler(index, selectionName) {
            setupcontainer.thresholdSetName = selectionName
        }
    }
}
