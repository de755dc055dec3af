import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines

// The wavelength table editor: one row per wavelength of the table with its reference, its
// limit (only where the evaluation is offered) and whether the wavelength menu offers it.
// Tapping the current row (or Return) turns that mark over; the keys add and delete
// wavelengths and edit the current row's reference or limit.
SubView {
    id: lambdaView
    objectName: "lambdaTableSubView"
    color: GlobalDefines.paletteMenuBackgroundColor
    resultTimerRunning: false

    readonly property real k: mainWindowPointer && mainWindowPointer.viewScale ? mainWindowPointer.viewScale : 1
    readonly property bool evaluation: mainWindowPointer ? mainWindowPointer.evaluationOffered : true
    readonly property var columnWidths: evaluation ? [80 * k, 80 * k, 80 * k, 80 * k] : [120 * k, 120 * k, 0, 80 * k]
    readonly property int referenceID: 1
    readonly property int limitID: 2
    readonly property int wavelengthID: 3
    property bool listHighlighted: false

    button1Text: qsTr("Add\n%1").arg("\u03bb")
    button2Text: qsTr("Delete\n%1").arg("\u03bb")
    button3Text: qsTr("Edit\nReference")
    button4Text: evaluation ? qsTr("Edit\nLimit") : ""
    onButton1Click: openInput(wavelengthID)
    onButton2Click: {
        var row = currentRow()
        if (row)
            setupcontainer.deleteWlen(Number(row.wlen))
    }
    onButton3Click: openInput(referenceID)
    onButton4Click: openInput(limitID)

    function currentRow() {
        var rows = setupcontainer.wavelengthTableModel
        return table.currentIndex >= 0 && table.currentIndex < rows.length ? rows[table.currentIndex] : null
    }

    function openInput(id) {
        var row = currentRow()
        var dialog = inputDialogGlobal
        if (id === wavelengthID) {
            dialog.type = "int"
            dialog.inputLabelText = qsTr("Wavelength [nm]")
            dialog.titleText = dialog.inputLabelText
            dialog.min = setupcontainer.wlenMin
            dialog.max = setupcontainer.wlenMax
            dialog.inputText = ""
        } else {
            if (!row)
                return
            var reference = id === referenceID
            dialog.type = "double"
            dialog.inputLabelText = (reference ? qsTr("Reference") : qsTr("Limit")) + " " + row.wlen + " " + qsTr("nm")
                    + " " + qsTr("[dBm]")
            dialog.titleText = dialog.inputLabelText
            dialog.min = setupcontainer.referenceMin
            dialog.max = setupcontainer.referenceMax
            dialog.inputText = reference ? row.reference : row.limit
        }
        dialog.dialogID = id
        dialog.previousMenu = null
        dialog.open()
    }

    function dialogOkClicked() {
        var id = Number(inputDialogGlobal.dialogID)
        var text = inputDialogGlobal.inputText
        var row = currentRow()
        if (id === wavelengthID) {
            setupcontainer.addWlen(Number(text))
        } else if (id === referenceID && row) {
            setupcontainer.setReference(Number(row.wlen), Number(text))
        } else if (id === limitID && row) {
            setupcontainer.setLimit(Number(row.wlen), Number(text))
        } else if (id === 0) {
            console.log("**********************************************************")
            console.log("PowerMeasurementView.qml inputDialog::onOkClicked() Error!!! dialogID wasn't set!")
            console.log("**********************************************************")
        }
    }

    // The current row's mark, turned over at once on screen; the table keeps its rows while the
    // process takes the new flag.
    function toggleShow() {
        var row = currentRow()
        if (!row)
            return
        row.show = !row.show
        setupcontainer.setShowWlenTableUpdate(false)
        setupcontainer.setShowWlen(Number(row.wlen), row.show)
    }

    function tapRow(index) {
        if (index !== table.currentIndex) {
            table.currentIndex = index
        } else {
            listHighlighted = true
            toggleShow()
        }
    }

    function keyPressed_(event) {
        var count = table.count
        if ((event.key === Qt.Key_Down || event.key === Qt.Key_Up) && count > 0) {
            if (!listHighlighted)
                listHighlighted = true
            else if (event.key === Qt.Key_Down)
                table.currentIndex = table.currentIndex >= count - 1 ? 0 : table.currentIndex + 1
            else
                table.currentIndex = table.currentIndex <= 0 ? count - 1 : table.currentIndex - 1
            return true
        }
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            if (count > 0)
                tapRow(table.currentIndex)
            return true
        }
        if (event.key === Qt.Key_B || event.key === Qt.Key_Back) {
            switchBack()
            return true
        }
        return false
    }

    Rectangle {
        id: header
        objectName: "lambdaTableHeader"
        width: parent.width
        height: 45 * lambdaView.k
        color: "black"
        Row {
            Repeater {
                model: ["\u03bb\n" + qsTr("[nm]"), qsTr("Ref\n[dBm]"), qsTr("Limit\n[dBm]"), qsTr("Show")]
                Item {
                    width: lambdaView.columnWidths[index]
                    height: header.height
                    opacity: index === 2 && !lambdaView.evaluation ? 0 : 1
                    Text {
                        anchors.centerIn: parent
                        text: modelData
                        color: "white"
                        font.bold: true
                        horizontalAlignment: Text.AlignHCenter
                    }
                    Rectangle {
                        visible: index < 3
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 1
                        height: parent.height - 20 * lambdaView.k
                        color: "grey"
                    }
                }
            }
        }
    }

    ListView {
        id: table
        objectName: "lambdaTable"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        pressDelay: GlobalDefines.pressDelay
        model: setupcontainer.wavelengthTableModel
        // A new model keeps its current row lit, or starts at row 0; a row made current is lit.
        onModelChanged: {
            if (count === 0)
                return
            if (currentIndex < 0 || currentIndex >= count) {
                positionViewAtBeginning()
                currentIndex = 0
            }
            lambdaView.listHighlighted = true
        }
        onCurrentIndexChanged: if (currentIndex >= 0 && currentIndex < count) lambdaView.listHighlighted = true
        delegate: Item {
            id: rowItem
            width: table.width
            height: 40 * lambdaView.k
            readonly property bool lit: rowMouse.pressed || (index === table.currentIndex && lambdaView.listHighlighted)
            Image {
                anchors.fill: parent
                source: rowItem.lit ? "PICTURES/pictures/SelectBar_Hover.png" : "PICTURES/pictures/SelectBar_off.png"
            }
            Row {
                Repeater {
                    model: [modelData.wlen, modelData.reference, modelData.limit]
                    Text {
                        width: lambdaView.columnWidths[index]
                        height: rowItem.height
                        opacity: index === 2 && !lambdaView.evaluation ? 0 : 1
                        text: modelData
                        textFormat: Text.PlainText
                        color: rowItem.lit ? "black" : "white"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                Item {
                    width: lambdaView.columnWidths[3]
                    height: rowItem.height
                    Image {
                        anchors.centerIn: parent
                        visible: modelData.show
                        source: rowItem.lit ? "ICONS/icons/icons-black-old/258-checkmark.png"
                                            : "ICONS/icons/icons-white-old/258-checkmark.png"
                    }
                }
            }
            MouseArea {
                id: rowMouse
                anchors.fill: parent
                onClicked: lambdaView.tapRow(index)
            }
        }
    }
    ScrollBar {
        flickable: table
        anchors.right: parent.right
        anchors.top: table.top
        anchors.bottom: table.bottom
    }
}
