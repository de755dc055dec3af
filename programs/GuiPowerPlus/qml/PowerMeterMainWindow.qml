import QtQuick 2.12

// Main window of the four-wavelength broadband power meter: the measurement view, and as
// sub-views the stored results, the browser, the reports, the information page and the
// wavelength table.
MainWindow {
    id: meterWindow
    objectName: "powerMeterMainWindow"
    width: 320
    height: 240
    currentIndex: 0
    currentViewName: "Measurement View"

    // What the shared sub-views take from the program: sizes by the magnification, the limit
    // column always, the translated empty-list text, the press delay on the whole table.
    readonly property real viewScale: mag
    readonly property bool evaluationOffered: true
    readonly property string emptyListText: qsTr("No Measurements are stored")
    readonly property bool scrollerPressDelay: true

    SelectionElement {
        id: measurementEntry
        selectionName: qsTr("Measurement")
        buttonType: "enumEntry"
        value: "Measurement View"
        icon: "186-ruler.png"
    }
    viewSelectionModel: [measurementEntry]

    viewStackChildren: [
        ViewLoader { objectName: "measurementViewLoader"; fileName: "PowerPlusMeasurementView.qml" }
    ]
    subViewStackChildren: [
        ViewLoader { objectName: "storageViewLoader"; fileName: "MeasurementStorageSubView.qml" },
        ViewLoader { objectName: "browserViewLoader"; fileName: "BrowserSubView.qml" },
        ViewLoader { objectName: "reportsViewLoader"; fileName: "ReportsSubView.qml"; allowUnload: true },
        ViewLoader { objectName: "infoViewLoader"; fileName: "PowerMeterInfoView.qml" },
        ViewLoader { objectName: "lambdaTableViewLoader"; fileName: "LambdaTableSubView.qml" }
    ]

    function initWindow() {}

    function setDbmWatt() {
        if (setupcontainer.measMode === "Absolute")
            setupcontainer.powerUnit = setupcontainer.powerUnit === "dBm" ? "Watt" : "dBm"
        else
            setupcontainer.measMode = "Absolute"
    }

    function setDb() {
        setupcontainer.measMode = "Relative"
    }

    function setAbsToRef() {
        actioncontainer.Abs2Ref()
        setDb()
    }

    function setPassFail() {
        setupcontainer.measMode = "PassFail"
    }

    // dBm, Watt, dB, Pass/Fail, dBm.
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
