import QtQuick 2.12

// Detail of the marked stored results, one at a time.
WattageMeasDataDialog {
    id: dataDialog
    readonly property var rows: setupcontainer.storageModel
    fiberIDText: {
        var list = selectedMeasurementModelIndexes
        if (!list || list.length === 0 || index >= list.length)
            return ""
        var position = list[index]
        if (!rows || position < 0 || position >= rows.length)
            return ""
        var row = rows[position]
        return qsTr("FiberID: ") + row.fiberID + "\n"
               + "\u03bb [nm]: " + row.wlen + "\n"
               + qsTr("Power [dBm]: ") + row.powerDbm + "\n"
               + qsTr("Power [Watt]: ") + row.powerWatt + "\n"
               + qsTr("Power [dB]: ") + row.powerDb + "\n"
               + qsTr("Reference [dBm]: ") + row.reference + "\n"
    }
}
