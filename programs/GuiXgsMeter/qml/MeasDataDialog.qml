import QtQuick 2.12

// Details of the stored results the table handed over; Previous and Next step through them.
WattageMeasDataDialog {
    id: detailDialog
    objectName: "measDataDialog"
    property var rows: []
    readonly property var row: index >= 0 && index < selectedMeasurementModelIndexes.length
                               && selectedMeasurementModelIndexes[index] < rows.length
                               ? rows[selectedMeasurementModelIndexes[index]] : null
    readonly property string detailText: row
        ? qsTr("FiberID: ") + row.fiberID + "\n"
          + "\u03bb: " + row.wlen + " nm" + "\n"
          + qsTr("Power: ") + row.powerDbm + " dBm" + "\n"
          + qsTr("Power [Watt]: ") + row.powerWatt + "\n"
          + qsTr("Power [dB]: ") + row.powerDb + " dB" + "\n"
          + qsTr("Reference: ") + row.reference + " dBm" + "\n"
        : ""
    fiberIDText: detailText
}
