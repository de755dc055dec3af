import QtQuick 2.12

// Details of the chosen stored results, one at a time: Previous and Next page through them.
WattageMeasDataDialog {
    id: measDataDialog
    objectName: "measDataDialog"
    property var rows: setupcontainer.storageModel
    readonly property var row: index < selectedMeasurementModelIndexes.length
                               && selectedMeasurementModelIndexes[index] < rows.length
                               ? rows[selectedMeasurementModelIndexes[index]] : null
    readonly property string detailText: row ? qsTr("FiberID: ") + row.fiberID + "\n"
                                               + "\u03bb [nm]: " + row.wlen + "\n"
                                               + qsTr("Power [dBm]: ") + row.powerDbm + "\n"
                                               + "Pass/Fail: " + row.passStat + "\n"
                                             : ""
    fiberIDText: detailText
}
