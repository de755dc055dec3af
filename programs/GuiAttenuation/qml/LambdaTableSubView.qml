import QtQuick 2.12

// The reference and limit of each wavelength as a three-column table; the two keys edit the
// current row's reference or limit through the global input dialog.
WavelengthTableView {
    objectName: "lambdaTableSubView"
    titleText: qsTr("Edit Ref. & Limit")
    columnTitles: ["\u03bb\n" + qsTr("[nm]"), qsTr("Ref\n[dBm]"), qsTr("Limit\n[dB]")]
    columnProperties: ["wlen", "reference", "limit"]
    columnWidths: [107, 106, 106]
    inputs: [
        { id: 1, title: qsTr("Reference"), unit: qsTr("[dBm]"), property: "reference",
          min: "referenceMin", max: "referenceMax", apply: "setReference" },
        { id: 2, title: qsTr("Limit"), unit: qsTr("[dB]"), property: "limit",
          min: "limitMin", max: "limitMax", apply: "setLimit" }
    ]

    button1Text: qsTr("Edit\nReference")
    button2Text: qsTr("Edit\nLimit")
    onButton1Click: showInput(1)
    onButton2Click: showInput(2)
}
