import QtQuick 2.12

// Detail of the stored loss results chosen in the table: Previous and Next page through them.
WavelengthDetailDialog {
    lineTitles: [qsTr("FiberID: "), "\u03bb [nm]: ", qsTr("Loss [dB]: "), qsTr("Reference [dBm]: ")]
    lineProperties: ["fiberID", "wlen", "powerDb", "reference"]
}
