import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines

// The wavelength table of the loss and return-loss GUIs: one row per wavelength with the
// columns the program's view names (titles, row properties, widths), and the inputs that edit a
// column of the current row through the global input dialog. An input is
//   { id, title, unit, property, min, max, apply }
// with the names of the setup container's bound properties (min, max) and of its operation that
// takes the wavelength and the entered text (apply). enterInput: the input that Enter, Return
// and a tap on the current row open (0: none). A table that is not selectable only shows its
// rows.
SubView {
    id: tableView
    color: GlobalDefines.paletteMenuBackgroundColor
    resultTimerRunning: false

    property var columnTitles: []
    property var columnProperties: []
    property var columnWidths: []
    property var inputs: []
    property int enterInput: 0
    property bool selectable: true
    property bool listHighlighted: selectable

    function currentRow() {
        var rows = setupcontainer.wavelengthTableModel
        return table.currentIndex >= 0 && table.currentIndex < rows.length ? rows[table.currentIndex] : null
    }

    function inputOf(id) {
        for (var i = 0; i < inputs.length; ++i)
            if (inputs[i].id === id)
                return inputs[i]
        return null
    }

    function showInput(id) {
        var row = currentRow()
        var input = inputOf(id)
        if (!row || !input)
            return
        var text = input.title + " " + row.wlen + " " + qsTr("nm") + " " + input.unit
        inputDialogGlobal.dialogID = id
        inputDialogGlobal.type = "double"
        inputDialogGlobal.decimalPlaces = 2
        inputDialogGlobal.inputLabelText = text
        inputDialogGlobal.titleText = text
        inputDialogGlobal.min = setupcontainer[input.min]
        inputDialogGlobal.max = setupcontainer[input.max]
        inputDialogGlobal.inputText = row[input.property]
        inputDialogGlobal.open()
    }

    function dialogOkClicked() {
        var id = Number(inputDialogGlobal.dialogID)
        var row = currentRow()
        var input = inputOf(id)
        if (input && row) {
            setupcontainer[input.apply](row.wlen, inputDialogGlobal.inputText)
        } else if (id === 0) {
            console.log("**********************************************************")
            console.log("PowerMeasurementView.qml inputDialog::onOkClicked() Error!!! dialogID wasn't set!")
            console.log("**********************************************************")
        }
    }

    function keyPressed_(event) {
        var count = selectable ? table.count : 0
        if (event.key === Qt.Key_Down && count > 0) {
            if (!listHighlighted)
                listHighlighted = true
            else if (table.currentIndex >= count - 1) {
                table.choose(0)
                table.positionViewAtBeginning()
            } else
                table.choose(table.currentIndex + 1)
            return true
        }
        if (event.key === Qt.Key_Up && count > 0) {
            if (!listHighlighted)
                listHighlighted = true
            else if (table.currentIndex <= 0) {
                table.choose(count - 1)
                table.positionViewAtEnd()
            } else
                table.choose(table.currentIndex - 1)
            return true
        }
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            if (selectable && enterInput > 0)
                showInput(enterInput)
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
        width: parent.width
        height: 45
        color: "black"
        Row {
            Repeater {
                model: tableView.columnTitles
                Item {
                    width: tableView.columnWidths[index]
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
        // The row the user chose. Every change the process signals rebuilds the model, which
        // sets the list's current index back; the chosen row stays current while it exists.
        property int chosenRow: 0
        function choose(row) {
            chosenRow = row
            currentIndex = row
        }
        onModelChanged: {
            if (count <= 0)
                return
            if (chosenRow >= 0 && chosenRow < count) {
                currentIndex = chosenRow
                positionViewAtIndex(chosenRow, ListView.Contain)
            } else {
                choose(0)
                positionViewAtBeginning()
            }
        }
        delegate: Item {
            id: rowItem
            width: table.width
            height: 40
            readonly property bool lit: rowMouse.pressed || (index === table.currentIndex && tableView.listHighlighted)
            readonly property var row: modelData
            Image {
                anchors.fill: parent
                source: rowItem.lit ? "PICTURES/pictures/SelectBar_Hover.png" : "PICTURES/pictures/SelectBar_off.png"
            }
            Row {
                Repeater {
                    model: tableView.columnProperties
                    Text {
                        width: tableView.columnWidths[index]
                        height: rowItem.height
                        text: rowItem.row ? rowItem.row[modelData] : ""
                        color: rowItem.lit ? "black" : "white"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
            MouseArea {
                id: rowMouse
                anchors.fill: parent
                enabled: tableView.selectable
                onClicked: {
                    var current = index === table.currentIndex && tableView.listHighlighted
                    table.choose(index)
                    tableView.listHighlighted = true
                    if (current && tableView.enterInput > 0)
                        tableView.showInput(tableView.enterInput)
                }
            }
        }
    }
}
