import QtQuick 2.12

// Detail of the stored return-loss results chosen in the table: Previous and Next page through
// them.
WavelengthDetailDialog {
    lineTitles: [qsTr("FiberID: "), "\u03bb [nm]: ", qsTr("Return Loss [dB]: ")]
    lineProperties: ["fiberID", "wlen", "powerDb"]
}
