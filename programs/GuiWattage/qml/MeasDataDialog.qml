import QtQuick 2.12

// The detail of the stored results chosen in the table: Previous and Next page through them.
WattageMeasDataDialog {
    id: meterDetail
    objectName: "measDataDialog"
    readonly property var row: {
        var rows = setupcontainer.storageModel
        if (!selectedMeasurementModelIndexes || index >= selectedMeasurementModelIndexes.length)
            return null
        var at = selectedMeasurementModelIndexes[index]
        return at >= 0 && at < rows.length ? rows[at] : null
    }
    fiberIDText: row ? qsTr("FiberID: ") + row.fiberID + "\n"
                       + "\u03bb [nm]: " + row.wlen + "\n"
                       + qsTr("Power [dBm]: ") + row.powerDbm + "\n"
                       + qsTr("Power [Watt]: ") + row.powerWatt + "\n"
                       + qsTr("Power [dB]: ") + row.powerDb + "\n"
                       + qsTr("Reference [dBm]: ") + row.reference + "\n"
                     : ""
}
