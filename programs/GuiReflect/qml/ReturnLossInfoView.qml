import QtQuick 2.12

// The normalizing value of each wavelength of the table; the rows cannot be selected.
WavelengthTableView {
    objectName: "returnLossInfoView"
    titleText: qsTr("Info")
    disableOnScreenMenuProperty: true
    button1Text: ""
    selectable: false
    columnTitles: ["\u03bb\n" + qsTr("[nm]"), qsTr("Normalizing\nValue [dBm]")]
    columnProperties: ["wlen", "reference"]
    columnWidths: [160, 160]
}
