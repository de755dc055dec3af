import QtQuick 2.12

// The stored return-loss results: wavelength, return loss, verdict, limit, the calibration the
// result was measured with and the time stamp.
WavelengthStorageView {
    objectName: "measurementStorageSubView"

    headerTexts: ["", qsTr("Fiber ID"), "\u03bb\n" + qsTr("[nm]"), qsTr("Loss\n[dB]"), qsTr("Pass/\nFail"),
                  qsTr("Limit\n[dB]"), qsTr("Calibration"), qsTr("Timestamp")]
    rowProperties: ["selected", "fiberID", "wlen", "powerDb", "passStat", "thrsPass", "calibration", "timeStamp"]
    fullWidths: [30, 150, 80, 80, 100, 100, 110, 250]
    hideFlags: ["", "", "storageHideWlen", "storageHideDb", "storageHideThrsEval", "storageHideThrsPass",
                "storageHideCalibration", "storageHideTime"]

    SelectionElement { id: hideWlen; selectionName: "\u03bb " + qsTr("[nm]"); buttonType: "bool"; checked: !setupcontainer.storageHideWlen }
    SelectionElement { id: hideDb; selectionName: qsTr("Loss [dB]"); buttonType: "bool"; checked: !setupcontainer.storageHideDb }
    SelectionElement { id: hideEval; selectionName: qsTr("Pass/Fail"); buttonType: "bool"; checked: !setupcontainer.storageHideThrsEval }
    SelectionElement { id: hidePass; selectionName: qsTr("Limit [dB]"); buttonType: "bool"; checked: !setupcontainer.storageHideThrsPass }
    SelectionElement { id: hideCalibration; selectionName: qsTr("Calibration"); buttonType: "bool"; checked: !setupcontainer.storageHideCalibration }
    SelectionElement { id: hideTime; selectionName: qsTr("TimeStamp"); buttonType: "bool"; checked: !setupcontainer.storageHideTime }
    hideMenuModel: [hideWlen, hideDb, hideEval, hidePass, hideCalibration, hideTime]
    hideMenuFlags: ["storageHideWlen", "storageHideDb", "storageHideThrsEval", "storageHideThrsPass",
                    "storageHideCalibration", "storageHideTime"]
}
