import QtQuick 2.12

// Main window of the PON meter: the measurement view, and as subviews the stored results, the
// browser, the reports, the threshold-set editor and the info page.
MainWindow {
    id: ponMainWindow
    objectName: "ponMainWindow"
    width: 320
    height: 240
    currentIndex: 0
    currentViewName: "Measurement View"

    SelectionElement {
        id: measurementEntry
        selectionName: qsTr("Measurement")
        buttonType: "enumEntry"
        value: "Measurement View"
        icon: "186-ruler.png"
    }
    viewSelectionModel: [measurementEntry]

    viewStackChildren: [
        ViewLoader { objectName: "measurementViewLoader"; fileName: "PONMeasurementView.qml" }
    ]
    subViewStackChildren: [
        ViewLoader { objectName: "storageViewLoader"; fileName: "MeasurementStorageSubView.qml" },
        ViewLoader { objectName: "browserViewLoader"; fileName: "BrowserSubView.qml" },
        ViewLoader { objectName: "reportsViewLoader"; fileName: "ReportsSubView.qml"; allowUnload: true },
        ViewLoader { objectName: "thresholdViewLoader"; fileName: "ThresholdSetSubView.qml" },
        ViewLoader { objectName: "infoViewLoader"; fileName: "PONInfoView.qml" }
    ]

    function initWindow() {}

    // dBm and watt in turn while absolute; from any other mode back to absolute in its unit.
    function setDbmWatt() {
        if (setupcontainer.measMode === "Absolute")
            setupcontainer.powerUnit = setupcontainer.powerUnit === "dBm" ? "Watt" : "dBm"
        else
            setupcontainer.measMode = "Absolute"
    }

    function setDb() {
        setupcontainer.measMode = "Relative"
    }

    // The relative display follows only a reference that was taken.
    function setAbsToRef() {
        if (actioncontainer.Abs2Ref())
            setDb()
    }

    function setPassFail() {
        setupcontainer.measMode = "PassFail"
    }

    // One step of dBm, Watt, dB, Pass/Fail, dBm.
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
