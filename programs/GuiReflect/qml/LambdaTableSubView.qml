import QtQuick 2.12

// The return-loss limit of each wavelength; the key, Enter and a tap on the current row edit
// the current row's limit through the global input dialog.
WavelengthTableView {
    objectName: "lambdaTableSubView"
    titleText: qsTr("Edit Limit")
    columnTitles: ["\u03bb\n" + qsTr("[nm]"), qsTr("Limit\n[dB]")]
    columnProperties: ["wlen", "limit"]
    columnWidths: [160, 160]
    inputs: [
        { id: 2, title: qsTr("Limit"), unit: qsTr("[dB]"), property: "limit",
          min: "limitMin", max: "limitMax", apply: "setLimit" }
    ]
    enterInput: 2

    button1Text: qsTr("Edit\nLimit")
    onButton1Click: showInput(2)
}
