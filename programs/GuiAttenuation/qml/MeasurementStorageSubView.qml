import QtQuick 2.12

// The stored loss results: wavelength, loss, verdict, limit, reference and time stamp.
WavelengthStorageView {
    objectName: "measurementStorageSubView"

    headerTexts: ["", qsTr("Fiber ID"), "\u03bb\n" + qsTr("[nm]"), qsTr("Loss\n[dB]"), qsTr("Pass/\nFail"),
                  qsTr("Limit\n[dB]"), qsTr("Ref\n[dBm]"), qsTr("Timestamp")]
    rowProperties: ["selected", "fiberID", "wlen", "powerDb", "passStat", "thrsPass", "reference", "timeStamp"]
    fullWidths: [30, 150, 80, 80, 100, 100, 80, 250]
    hideFlags: ["", "", "storageHideWlen", "storageHideDb", "storageHideThrsEval", "storageHideThrsPass",
                "storageHideRef", "storageHideTime"]

    SelectionElement { id: hideWlen; selectionName: "\u03bb " + qsTr("[nm]"); buttonType: "bool"; checked: !setupcontainer.storageHideWlen }
    SelectionElement { id: hideDb; selectionName: qsTr("Loss [dB]"); buttonType: "bool"; checked: !setupcontainer.storageHideDb }
    SelectionElement { id: hideEval; selectionName: qsTr("Pass/Fail"); buttonType: "bool"; checked: !setupcontainer.storageHideThrsEval }
    SelectionElement { id: hidePass; selectionName: qsTr("Limit [dB]"); buttonType: "bool"; checked: !setupcontainer.storageHideThrsPass }
    SelectionElement { id: hideRef; selectionName: qsTr("Ref [dBm]"); buttonType: "bool"; checked: !setupcontainer.storageHideRef }
    SelectionElement { id: hideTime; selectionName: qsTr("TimeStamp"); buttonType: "bool"; checked: !setupcontainer.storageHideTime }
    hideMenuModel: [hideWlen, hideDb, hideEval, hidePass, hideRef, hideTime]
    hideMenuFlags: ["storageHideWlen", "storageHideDb", "storageHideThrsEval", "storageHideThrsPass", "storageHideRef",
                    "storageHideTime"]
}
