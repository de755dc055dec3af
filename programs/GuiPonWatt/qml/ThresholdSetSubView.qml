import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines
import "Keyboard.js" as Keyboard

// Editor of the active threshold set: the bands HIGH, PASS, WARN and FAIL per wavelength with a
// button on each boundary; choose, save as and delete sets.
SubView {
    id: thresholdView
    objectName: "thresholdSetSubView"
    color: GlobalDefines.paletteMenuBackgroundColor
    titleText: qsTr("Set:") + " " + setupcontainer.thresholdSetName
    resultTimerRunning: false

    readonly property int thrsOverWlen1_ID: 1
    readonly property int thrsOverWlen2_ID: 2
    readonly property int thrsOverWlen3_ID: 3
    readonly property int thrsPassWlen1_ID: 4
    readonly property int thrsPassWlen2_ID: 5
    readonly property int thrsPassWlen3_ID: 6
    readonly property int thrsWarnWlen1_ID: 7
    readonly property int thrsWarnWlen2_ID: 8
    readonly property int thrsWarnWlen3_ID: 9
    readonly property int newThrsName_ID: 10
    readonly property int infoDialog_ID: 1
    readonly property int deleteThrsDialog_ID: 2

    readonly property real areaHeight: area.height
    readonly property real areaWidth: area.width
    readonly property real rowHeight: areaHeight / 4
    readonly property bool threeWavelengths: setupcontainer.wlenNumber !== 2
    readonly property real columnWidth: threeWavelengths ? areaWidth / 4 - 1 : areaWidth / 4 + areaWidth / 8 - 1
    property alias keyGrid: grid
    property bool gridHighlighted: false

    button1Text: qsTr("Select\nSet")
    button2Text: qsTr("Save Set\nas")
    button3Text: qsTr("Delete\nSet")
    button6Text: ""
    onButton1Click: setMenu.open()
    onButton2Click: showNewThrsNameInput()
    onButton3Click: showDeleteThrsDialog()

    function initView() {
        if (setupcontainer.wlenNumber === 2) {
            for (var i = 0; i < grid.children.length; ++i) {
                var button = grid.children[i]
                if (button.wavelength === 3)
                    button.visible = false
            }
            grid.columns = 2
        }
        if (GlobalDefines.autoHighlight)
            Keyboard.highlight(true)
    }

    function showThrsInput(id, kind, wlen, current, min, max) {
        closeOnScreenMenu()
        inputDialogGlobal.dialogID = id
        inputDialogGlobal.previousMenu = null
        inputDialogGlobal.type = "double"
        inputDialogGlobal.disableSymbols = false
        var label = qsTr("Threshold " + kind + " " + wlen + " nm [dBm]")
        inputDialogGlobal.inputLabelText = label
        inputDialogGlobal.titleText = label
        inputDialogGlobal.min = min
        inputDialogGlobal.max = max
        inputDialogGlobal.inputText = current
        inputDialogGlobal.open()
    }
    function limitsOf(wavelength) {
        if (wavelength === 1) return [setupcontainer.referenceWlen1Min, setupcontainer.referenceWlen1Max]
        if (wavelength === 2) return [setupcontainer.referenceWlen2Min, setupcontainer.referenceWlen2Max]
        return [setupcontainer.referenceWlen3Min, setupcontainer.referenceWlen3Max]
    }
    function wlenOf(wavelength) {
        return wavelength === 1 ? setupcontainer.wlen1 : wavelength === 2 ? setupcontainer.wlen2 : setupcontainer.wlen3
    }
    function showInputFor(button) {
        var limits = limitsOf(button.wavelength)
        showThrsInput(button.dialogID, button.kind, wlenOf(button.wavelength), button.buttonText, limits[0], limits[1])
    }

    function showNewThrsNameInput() {
        closeOnScreenMenu()
        inputDialogGlobal.dialogID = newThrsName_ID
        inputDialogGlobal.previousMenu = null
        inputDialogGlobal.type = "text"
        inputDialogGlobal.disableSymbols = true
        inputDialogGlobal.min = undefined
        inputDialogGlobal.max = undefined
        inputDialogGlobal.inputLabelText = qsTr("Threshold Set Name")
        inputDialogGlobal.titleText = qsTr("Threshold Set Name")
        inputDialogGlobal.inputText = setupcontainer.thresholdSetName
        inputDialogGlobal.open()
    }

    function showInfo(id, text) {
        infoDialog.dialogID = id
        infoDialog.infoText = text
        infoDialog.open()
    }
    function showDeleteThrsDialog() {
        closeOnScreenMenu()
        showInfo(deleteThrsDialog_ID, qsTr("Delete Threshold Set %1?").arg(setupcontainer.thresholdSetName))
    }

    function deleteThrs() {
        var name = setupcontainer.thresholdSetName
        var outcome = setupcontainer.thresholdSetEditor.deleteActive()
        if (outcome === "reset")
            showInfo(infoDialog_ID, qsTr("Threshold Set default has been replaced by initial values!"))
        else if (outcome === "failed")
            showInfo(infoDialog_ID, qsTr("Threshold Set %1 could not be deleted!").arg(name))
    }

    function dialogOkClicked() {
        var id = Number(inputDialogGlobal.dialogID)
        var text = inputDialogGlobal.inputText
        switch (id) {
        case thrsOverWlen1_ID: setupcontainer.thrsOverWlen1 = text; break
        case thrsOverWlen2_ID: setupcontainer.thrsOverWlen2 = text; break
        case thrsOverWlen3_ID: setupcontainer.thrsOverWlen3 = text; break
        case thrsPassWlen1_ID: setupcontainer.thrsPassWlen1 = text; break
        case thrsPassWlen2_ID: setupcontainer.thrsPassWlen2 = text; break
        case thrsPassWlen3_ID: setupcontainer.thrsPassWlen3 = text; break
        case thrsWarnWlen1_ID: setupcontainer.thrsWarnWlen1 = text; break
        case thrsWarnWlen2_ID: setupcontainer.thrsWarnWlen2 = text; break
        case thrsWarnWlen3_ID: setupcontainer.thrsWarnWlen3 = text; break
        case newThrsName_ID:
            var outcome = setupcontainer.thresholdSetEditor.saveAs(text)
            if (outcome === "exists")
                showInfo(infoDialog_ID, qsTr("Threshold Set %1 already exists!\n").arg(text))
            else if (outcome === "failed")
                showInfo(infoDialog_ID, qsTr("Threshold Set %1 could not be saved!").arg(text))
            break
        default:
            console.log("**********************************************************")
            console.log("ThresholdSetSubView.qml thrsInputDialog::onOkClicked() Error!!! dialogID wasn't set!")
            console.log("**********************************************************")
        }
    }

    function keyPressed_(event) {
        if (event.key === Qt.Key_B || event.key === Qt.Key_Back) {
            setupcontainer.thresholdSetEditor.saveActive()
            switchBack()
            return true
        }
        return Keyboard.keysPressed(event)
    }

    Item {
        id: area
        anchors.fill: parent

        // Bands on the left.
        Column {
            id: bands
            width: thresholdView.areaWidth / 4
            ThresholdLabel { width: parent.width; height: thresholdView.rowHeight - 2; labelText: "HIGH"; indicatorColor: "red"; disableUpperCompareSign: true }
            Rectangle { width: parent.width; height: 4; color: "darkGrey" }
            ThresholdLabel { width: parent.width; height: thresholdView.rowHeight - 4; labelText: "PASS"; indicatorColor: "green" }
            Rectangle { width: parent.width; height: 4; color: "darkGrey" }
            ThresholdLabel { width: parent.width; height: thresholdView.rowHeight - 4; labelText: "WARN"; indicatorColor: "yellow" }
            Rectangle { width: parent.width; height: 4; color: "darkGrey" }
            ThresholdLabel { width: parent.width; height: thresholdView.rowHeight - 2; labelText: "FAIL"; indicatorColor: "red"; disableLowerCompareSign: true }
        }
        // One column per wavelength.
        Row {
            anchors.left: bands.right
            height: parent.height
            Repeater {
                model: 3
                Row {
                    visible: index < 2 || thresholdView.threeWavelengths
                    height: parent.height
                    Rectangle { width: 1; height: parent.height; color: "darkGrey" }
                    Item {
                        width: thresholdView.columnWidth
                        height: parent.height
                        Column {
                            width: parent.width
                            Item { width: parent.width; height: thresholdView.rowHeight - 2 }
                            Rectangle { width: parent.width; height: 4; color: "darkGrey" }
                            Item { width: parent.width; height: thresholdView.rowHeight - 4 }
                            Rectangle { width: parent.width; height: 4; color: "darkGrey" }
                            Item { width: parent.width; height: thresholdView.rowHeight - 4 }
                            Rectangle { width: parent.width; height: 4; color: "darkGrey" }
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: 5
                            text: thresholdView.wlenOf(index + 1) + " " + qsTr("nm")
                            color: "#E4E1E6"
                            font.pixelSize: 15
                        }
                    }
                }
            }
        }
        Grid {
            id: grid
            objectName: "thresholdGrid"
            columns: 3
            readonly property real gap: thresholdView.rowHeight - 40
            spacing: gap
            rowSpacing: gap
            columnSpacing: thresholdView.threeWavelengths ? thresholdView.columnWidth + 1 - 65 : thresholdView.columnWidth + 1 - 65
            y: thresholdView.rowHeight - 20
            x: bands.width + (thresholdView.columnWidth + 1 - 65) / 2
            Repeater {
                model: [
                    { kind: "Over", wavelength: 1, id: 1 }, { kind: "Over", wavelength: 2, id: 2 }, { kind: "Over", wavelength: 3, id: 3 },
                    { kind: "Pass", wavelength: 1, id: 4 }, { kind: "Pass", wavelength: 2, id: 5 }, { kind: "Pass", wavelength: 3, id: 6 },
                    { kind: "Warn", wavelength: 1, id: 7 }, { kind: "Warn", wavelength: 2, id: 8 }, { kind: "Warn", wavelength: 3, id: 9 }
                ]
                MenuButton {
                    objectName: "thrs" + modelData.kind + "Wlen" + modelData.wavelength
                    property string kind: modelData.kind
                    property int wavelength: modelData.wavelength
                    property int dialogID: modelData.id
                    property string text: buttonText
                    signal clicked(string text)
                    width: 65
                    height: 40
                    color: highlighted ? GlobalDefines.palettePrimaryColor : "#E4E1E6"
                    textColor: "#000000"
                    buttonText: kind === "Over" ? (wavelength === 1 ? setupcontainer.thrsOverWlen1 : wavelength === 2 ? setupcontainer.thrsOverWlen2 : setupcontainer.thrsOverWlen3)
                              : kind === "Pass" ? (wavelength === 1 ? setupcontainer.thrsPassWlen1 : wavelength === 2 ? setupcontainer.thrsPassWlen2 : setupcontainer.thrsPassWlen3)
                              : (wavelength === 1 ? setupcontainer.thrsWarnWlen1 : wavelength === 2 ? setupcontainer.thrsWarnWlen2 : setupcontainer.thrsWarnWlen3)
                    onButtonClick: {
                        Keyboard.highlight(false)
                        highlighted = true
                        thresholdView.showInputFor(this)
                    }
                    onClicked: thresholdView.showInputFor(this)
                }
            }
        }
    }

    OnScreenListMenu {
        id: setMenu
        objectName: "thresholdSelectionMenu"
        name: "thresholdSelectionMenu"
        parent: thresholdView
        mainWindowPointer: thresholdView.mainWindowPointer
        titleText: qsTr("Select Threshold Set")
        selectionModel: setupcontainer.thrsSelectionModel
        selectedValue: setupcontainer.thresholdSetName
        function selectionClickedHandler(index, selectionName) {
            var left = setupcontainer.thresholdSetName
            var outcome = setupcontainer.thresholdSetEditor.select(selectionName)
            if (outcome === "failed")
                thresholdView.showInfo(thresholdView.infoDialog_ID, qsTr("Threshold Set %1 could not be selected!").arg(selectionName))
            else if (outcome === "unsaved")
                thresholdView.showInfo(thresholdView.infoDialog_ID, qsTr("Threshold Set %1 could not be saved!").arg(left))
        }
    }

    InfoDialog {
        id: infoDialog
        objectName: "thresholdInfoDialog"
        parent: thresholdView
        mainWindowPointer: thresholdView.mainWindowPointer
        onOkClicked: {
            var id = Number(dialogID)
            if (id === thresholdView.deleteThrsDialog_ID) {
                thresholdView.deleteThrs()
            } else if (id !== thresholdView.infoDialog_ID) {
                console.log("**********************************************************")
                console.log("ThresholdSetSubView.qml infoDialog::onOkClicked() Error!!! dialogID wasn't set!")
                console.log("**********************************************************")
            }
        }
    }
}
