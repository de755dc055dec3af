import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines

// The reference and limit of each wavelength as a three-column table; the two keys edit the
// current row's reference or limit through the global input dialog.
SubView {
    id: lambdaView
    objectName: "lambdaTableSubView"
    titleText: qsTr("Edit Ref. & Limit")
    color: GlobalDefines.paletteMenuBackgroundColor
    resultTimerRunning: false

    readonly property int referenceID: 1
    readonly property int limitID: 2
    readonly property var columnWidths: [107, 106, 106]
    property bool listHighlighted: true

    button1Text: qsTr("Edit\nReference")
    button2Text: qsTr("Edit\nLimit")
    onButton1Click: showInput(referenceID)
    onButton2Click: showInput(limitID)

    function currentRow() {
        var rows = setupcontainer.wavelengthTableModel
        return table.currentIndex >= 0 && table.currentIndex < rows.length ? rows[table.currentIndex] : null
    }

    function showInput(id) {
        var row = currentRow()
        if (!row)
            return
        var reference = id === referenceID
        var text = (reference ? qsTr("Reference") : qsTr("Limit")) + " " + row.wlen + " " + qsTr("nm") + " "
                + (reference ? qsTr("[dBm]") : qsTr("[dB]"))
        inputDialogGlobal.dialogID = id
        inputDialogGlobal.type = "double"
        inputDialogGlobal.decimalPlaces = 2
        inputDialogGlobal.inputLabelText = text
        inputDialogGlobal.titleText = text
        inputDialogGlobal.min = reference ? setupcontainer.referenceMin : setupcontainer.limitMin
        inputDialogGlobal.max = reference ? setupcontainer.referenceMax : setupcontainer.limitMax
        inputDialogGlobal.inputText = reference ? row.reference : row.limit
        inputDialogGlobal.open()
    }

    function dialogOkClicked() {
        var id = Number(inputDialogGlobal.dialogID)
        var row = currentRow()
        if (id === referenceID && row) {
            setupcontainer.setReference(row.wlen, inputDialogGlobal.inputText)
        } else if (id === limitID && row) {
            setupcontainer.setLimit(row.wlen, inputDialogGlobal.inputText)
        } else if (id === 0) {
            console.log("**********************************************************")
            console.log("PowerMeasurementView.qml inputDialog::onOkClicked() Error!!! dialogID wasn't set!")
            console.log("**********************************************************")
        }
    }

    function keyPressed_(event) {
        var count = table.count
        if (event.key === Qt.Key_Down && count > 0) {
            if (!listHighlighted)
                listHighlighted = true
            else if (table.currentIndex >= count - 1) {
                table.currentIndex = 0
                table.positionViewAtBeginning()
            } else
                table.currentIndex += 1
            return true
        }
        if (event.key === Qt.Key_Up && count > 0) {
            if (!listHighlighted)
                listHighlighted = true
            else if (table.currentIndex <= 0) {
                table.currentIndex = count - 1
                table.positionViewAtEnd()
            } else
                table.currentIndex -= 1
            return true
        }
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
            return true
        if (event.key === Qt.Key_B || event.key === Qt.Key_Back) {
            switchBack()
            return true
        }
        return false
    }

    Rectangle {
        id: header
        width: parent.width
        height: 45
        color: "black"
        Row {
            Repeater {
                model: ["\u03bb\n" + qsTr("[nm]"), qsTr("Ref\n[dBm]"), qsTr("Limit\n[dB]")]
                Item {
                    width: lambdaView.columnWidths[index]
                    height: header.height
                    Text {
                        anchors.centerIn: parent
                        text: modelData
                        color: "white"
                        font.bold: true
                        horizontalAlignment: Text.AlignHCenter
                    }
                    Rectangle {
                        visible: index > 0
                        width: 1; height: parent.height - 20
                        anchors.verticalCenter: parent.verticalCenter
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
        onModelChanged: {
            if (count > 0 && (currentIndex < 0 || currentIndex >= count)) {
                currentIndex = 0
                positionViewAtBeginning()
            }
        }
        delegate: Item {
            id: rowItem
            width: table.width
            height: 40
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
                        text: modelData
                        color: rowItem.lit ? "black" : "white"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
            MouseArea {
                id: rowMouse
                anchors.fill: parent
                onClicked: {
                    table.currentIndex = index
                    lambdaView.listHighlighted = true
                }
            }
        }
    }
}
