import QtQuick 2.12

// Main window of the broadband power meter: the measurement view, and as sub-views the stored
// results, the browser, the reports, the information page and the wavelength table.
MainWindow {
    id: meterWindow
    objectName: "powerMeterMainWindow"
    width: 320
    height: 240
    currentIndex: 0
    currentViewName: "Measurement View"

    // What the shared sub-views take from the program: plain pixel sizes, the limit column only
    // with the evaluation, the untranslated empty-list text.
    readonly property real viewScale: 1
    readonly property bool evaluationOffered: setupcontainer.enableEvaluation
    readonly property string emptyListText: "No Measurements are stored"
    readonly property bool scrollerPressDelay: false

    SelectionElement {
        id: measurementEntry
        selectionName: qsTr("Measurement")
        buttonType: "enumEntry"
        value: "Measurement View"
        icon: "186-ruler.png"
    }
    viewSelectionModel: [measurementEntry]

    viewStackChildren: [
        ViewLoader { objectName: "measurementViewLoader"; fileName: "PowerMeterMeasurementView.qml" }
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

    // dBm, Watt, dB, Pass/Fail (only with the evaluation), dBm.
    function toogleMeasStates() {
        var mode = setupcontainer.measMode
        if (mode === "Absolute") {
            if (setupcontainer.powerUnit === "dBm")
                setupcontainer.powerUnit = "Watt"
            else
                setupcontainer.measMode = "Relative"
        } else if (mode === "Relative") {
            if (setupcontainer.enableEvaluation) {
                setupcontainer.measMode = "PassFail"
            } else {
                setupcontainer.powerUnit = "dBm"
                setupcontainer.measMode = "Absolute"
            }
        } else if (mode === "PassFail") {
            setupcontainer.powerUnit = "dBm"
            setupcontainer.measMode = "Absolute"
        }
    }
}
