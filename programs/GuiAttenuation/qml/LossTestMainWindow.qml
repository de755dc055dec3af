import QtQuick 2.12

// Main window of the loss test: the measurement view, and as sub-views the stored results, the
// browser, the reports, the information page and the reference-and-limit table.
MainWindow {
    id: lossMainWindow
    objectName: "lossTestMainWindow"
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
        ViewLoader { objectName: "measurementViewLoader"; fileName: "LossTestMeasurementView.qml" }
    ]
    subViewStackChildren: [
        ViewLoader { objectName: "storageViewLoader"; fileName: "MeasurementStorageSubView.qml" },
        ViewLoader { objectName: "browserViewLoader"; fileName: "BrowserSubView.qml" },
        ViewLoader { objectName: "reportsViewLoader"; fileName: "ReportsSubView.qml"; allowUnload: true },
        ViewLoader { objectName: "infoViewLoader"; fileName: "LossTestInfoView.qml" },
        ViewLoader { objectName: "lambdaTableViewLoader"; fileName: "LambdaTableSubView.qml" }
    ]

    function initWindow() {}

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
}
