import QtQuick 2.12

// The window of the XG-PON meter: the measurement view, the stored results, browser, reports,
// threshold sets, info picture and wavelength selections as subviews, and the mode switching the
// views share.
MainWindow {
    id: mainWindow
    objectName: "xgponMainWindow"
    width: 320
    height: 240
    currentViewName: "Measurement View"
    viewSelectionModel: [measurementEntry]

    SelectionElement {
        id: measurementEntry
        selectionName: qsTr("Measurement")
        buttonType: "enumEntry"
        value: "Measurement View"
        icon: "186-ruler.png"
    }

    viewStackChildren: [
        ViewLoader { objectName: "measurementViewLoader"; fileName: "XGPONMeasurementView.qml" }
    ]
    subViewStackChildren: [
        ViewLoader { objectName: "storageSubViewLoader"; fileName: "MeasurementStorageSubView.qml" },
        ViewLoader { objectName: "browserSubViewLoader"; fileName: "BrowserSubView.qml" },
        ViewLoader { objectName: "reportsSubViewLoader"; fileName: "ReportsSubView.qml"; allowUnload: true },
        ViewLoader { objectName: "thresholdSetSubViewLoader"; fileName: "ThresholdSetSubView.qml" },
        ViewLoader { objectName: "infoViewLoader"; fileName: "XGPONInfoView.qml" },
        ViewLoader { objectName: "wlenSelectionsSubViewLoader"; fileName: "WlenSelectionsSubView.qml" }
    ]

    // dBm/Watt: in absolute mode the unit toggles, in any other mode the mode becomes absolute.
    function setDbmWatt() {
        if (setupcontainer.measMode === "Absolute")
            setupcontainer.powerUnit = setupcontainer.powerUnit === "dBm" ? "Watt" : "dBm"
        else
            setupcontainer.measMode = "Absolute"
    }

    function setDb() {
        setupcontainer.measMode = "Relative"
    }

    // The references are taken first; relative mode follows only when the process took them.
    function setAbsToRef() {
        if (actioncontainer.Abs2Ref())
            setDb()
    }

    function setPassFail() {
        setupcontainer.measMode = "PassFail"
    }

    // dBm -> Watt -> dB -> Pass/Fail -> dBm.
    function toogleMeasStates() {
        var mode = setupcontainer.measMode
        if (mode === "Absolute") {
            if (setupcontainer.powerUnit === "dBm")
                setupcontainer.powerUnit = "Watt"
            else
                setupcontainer.measMode = "Relative"
        } else if (mode === "Relative") {
            setupcontainer.measMode = "PassFail"
        } else if (mode === "PassFail") {
            setupcontainer.powerUnit = "dBm"
            setupcontainer.measMode = "Absolute"
        }
    }
}
