import QtQuick 2.12

// The measurement view of the XG-PON meter: one row per enabled wavelength (1, 2, 4, 5, 3), the
// power in the current mode and unit or its evaluation, mode switching, references and the menus
// that lead to the subviews.
MeasurementView {
    id: measView
    objectName: "xgponMeasurementView"
    color: "black"

    readonly property var order: [1, 2, 4, 5, 3]
    readonly property var locations: ({1: "PON ONT", 2: "PON OLT", 4: "XGPON ONT", 5: "XGPON OLT", 3: "RF Video"})
    property string measMode: setupcontainer.measMode
    property string powerUnit: setupcontainer.powerUnit
    property int wlenNumber: setupcontainer.wlenNumber
    property string thresholdSetName: setupcontainer.thresholdSetName
    readonly property bool relative: measMode === "Relative"
    readonly property bool passFail: measMode === "PassFail"
    readonly property real rowsHeight: rowArea.height
    readonly property real rowHeight: wlenNumber === 0 ? 0
                                    : wlenNumber < 4 ? rowsHeight / wlenNumber
                                                     : (rowsHeight - 10) / wlenNumber

    titleText: passFail ? "Set:" + " " + thresholdSetName : ""

    button1Text: qsTr("View")
    button2Text: qsTr("dBm/Watt")
    button3Text: qsTr("dB")
    button4Text: qsTr("Pass/Fail")
    button5Text: qsTr("Store\nABS->REF")
    button6Text: qsTr("More")
    button3Disabled: relative
    button4Disabled: passFail
    moreMenuModel: setupcontainer.moreMenuSelectionModel
    moreMenuTitleText: qsTr("XGROZidive Settings")

    // Button 1 ("View", or M) opens the named wavelength selections instead of the window's views.
    function showViewMenu() {
        closeOnScreenMenu()
        viewSelectionMenu.open()
    }
    onButton2Click: mainWindowPointer.setDbmWatt()
    onButton3Click: mainWindowPointer.setDb()
    onButton4Click: mainWindowPointer.setPassFail()
    onButton5Click: mainWindowPointer.setAbsToRef()

    onMeasModeChanged: updateResults()
    onPowerUnitChanged: updateResults()

    function row(n) {
        return rows.itemAt(order.indexOf(n))
    }

    function updateResults() {
        for (var k = 0; k < order.length; ++k) {
            var r = rows.itemAt(k)
            if (r)
                r.powerText = passFail ? resultcontainer["thrsEvalWlen" + order[k]] : resultcontainer["powerLevelWlen" + order[k]]
        }
        for (var j = 0; j < order.length; ++j) {
            var w = rows.itemAt(j)
            if (w)
                w.dbmText = resultcontainer["powerLevelDbmWlen" + order[j]]
        }
    }

    function moreMenuSelectionClickedHandler(index, selectionName) {
        switch (index) {
        case 0: previousMenu = moreMenuView; switchSubView(5); break
        case 1: thresholdSetMenu.open(); break
        case 2: previousMenu = moreMenuView; switchSubView(3); break
        case 3: referenceMenu.open(); break
        case 4: previousMenu = moreMenuView; switchSubView(0); break
        case 5: previousMenu = moreMenuView; switchSubView(4); break
        }
    }

    // The reference input of wavelength n (1..5).
    function openReferenceInput(n, returnMenu) {
        closeOnScreenMenu()
        var dialog = inputDialogGlobal
        if (!dialog)
            return
        var label = qsTr("Reference") + " " + setupcontainer["wlen" + n] + " " + qsTr("nm") + " " + "[dBm]"
        dialog.dialogID = n
        dialog.type = "double"
        dialog.titleText = label
        dialog.inputLabelText = label
        dialog.min = setupcontainer["referenceWlen" + n + "Min"]
        dialog.max = setupcontainer["referenceWlen" + n + "Max"]
        dialog.inputText = setupcontainer["referenceWlen" + n]
        dialog.previousMenu = returnMenu
        dialog.open()
    }

    function dialogOkClicked() {
        var dialog = inputDialogGlobal
        var id = Number(dialog.dialogID)
        if (id >= 1 && id <= 5) {
            setupcontainer["referenceWlen" + id] = dialog.inputText
        } else {
            console.log("***************************************************")
            console.log("XGPONMeasurementView.qml inputDialog::onOkClicked() Error!!! dialogID wasn't set!")
            console.log("***************************************************")
        }
    }

    function keyPressed_(event) {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            mainWindowPointer.toogleMeasStates()
            return true
        }
        return false
    }

    Item {
        id: rowArea
        anchors.fill: parent

        Column {
            width: parent.width
            Repeater {
                id: rows
                model: measView.order
                Row {
                    id: rowItem
                    property int n: modelData
                    property alias powerText: powerCell.text
                    property alias dbmText: wavelengthCell.power
                    objectName: "row" + n
                    visible: setupcontainer["enableWlen" + n]
                    height: visible ? measView.rowHeight : 0
                    WavelengthLabel {
                        id: wavelengthCell
                        objectName: "wavelengthCell" + rowItem.n
                        width: rowArea.width * 3 / 8
                        height: parent.height
                        wavelengthText: setupcontainer["wlen" + rowItem.n] + " " + "nm"
                        locationText: measView.locations[rowItem.n]
                        reference: setupcontainer["referenceWlen" + rowItem.n]
                        relative: measView.relative
                        passFail: measView.passFail
                        wlenNumber: measView.wlenNumber
                        onClicked: if (measView.relative) measView.openReferenceInput(rowItem.n, null)
                    }
                    PowerLevelLabel {
                        id: powerCell
                        objectName: "powerCell" + rowItem.n
                        width: rowArea.width * 5 / 8
                        height: parent.height
                        unitText: measView.passFail ? "" : setupcontainer["visiblePowerUnitWlen" + rowItem.n]
                        onClicked: {
                            measView.closeOnScreenMenu()
                            measView.mainWindowPointer.toogleMeasStates()
                        }
                    }
                }
            }
        }
        Rectangle {
            objectName: "bottomBar"
            visible: measView.wlenNumber >= 4
            anchors.bottom: parent.bottom
            width: parent.width
            height: 10
            color: "#E1E2E2"
        }
        Text {
            objectName: "noWavelengthsText"
            visible: measView.wlenNumber === 0
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 10
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "No wavelengths selected for this view"
            color: "white"
            font.pixelSize: 21
        }
    }

    OnScreenListMenu {
        id: thresholdSetMenu
        objectName: "thresholdSetMenu"
        parent: measView
        mainWindowPointer: measView.mainWindowPointer
        titleText: qsTr("Select Threshold Set")
        selectionModel: setupcontainer.thrsSelectionModel
        selectedValue: measView.thresholdSetName
        previousMenu: measView.moreMenuView
        function selectionClickedHandler(index, selectionName) {
            setupcontainer.thresholdSetName = selectionName
        }
    }
    OnScreenListMenu {
        id: viewSelectionMenu
        objectName: "viewSelectionMenu"
        parent: measView
        mainWindowPointer: measView.mainWindowPointer
        titleText: qsTr("View Menu")
        selectionModel: setupcontainer.wlenSelSelectionModel
        selectedValue: setupcontainer.wlenSelectionName
        delayClosureTime: 750
        function selectionClickedHandler(index, selectionName) {
            setupcontainer.wlenSelectionName = selectionName
        }
    }
    OnScreenListMenu {
        id: referenceMenu
        objectName: "referenceMenu"
        parent: measView
        mainWindowPointer: measView.mainWindowPointer
        titleText: qsTr("Edit References")
        selectionModel: setupcontainer.referenceSelectionModel
        previousMenu: measView.moreMenuView
        function selectionClickedHandler(index, selectionName) {
            var entry = selectionModel[index]
            if (entry)
                measView.openReferenceInput(entry.wlenNumber, referenceMenu)
        }
    }
}
