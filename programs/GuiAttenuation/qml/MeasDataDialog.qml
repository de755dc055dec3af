import QtQuick 2.12

// Detail of the stored loss results chosen in the table: Previous and Next page through them.
WattageMeasDataDialog {
    id: lossDetail
    objectName: "measDataDialog"
    readonly property var row: {
        var rows = setupcontainer.storageModel
        if (selectedMeasurementModelIndexes.length === 0 || index >= selectedMeasurementModelIndexes.length)
            return null
        var at = selectedMeasurementModelIndexes[index]
        return at >= 0 && at < rows.length ? rows[at] : null
    }
    readonly property string detailText: row ? qsTr("FiberID: ") + row.fiberID + "\n"
                                               + "\u03bb [nm]: " + row.wlen + "\n"
                                               + qsTr("Loss [dB]: ") + row.powerDb + "\n"
                                               + qsTr("Reference [dBm]: ") + row.reference
                                             : ""
    fiberIDText: detailText
}
