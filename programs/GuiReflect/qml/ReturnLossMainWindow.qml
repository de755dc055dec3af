import QtQuick 2.12

// Main window of the return-loss meter: the measurement view, and as sub-views the stored
// results, the browser, the reports, the information page, the limit table and the user
// calibration.
MainWindow {
    id: returnLossMainWindow
    objectName: "returnLossMainWindow"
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
        ViewLoader { objectName: "measurementViewLoader"; fileName: "ReturnLossMeasurementView.qml" }
    ]
    subViewStackChildren: [
        ViewLoader { objectName: "storageViewLoader"; fileName: "MeasurementStorageSubView.qml" },
        ViewLoader { objectName: "browserViewLoader"; fileName: "BrowserSubView.qml" },
        ViewLoader { objectName: "reportsViewLoader"; fileName: "ReportsSubView.qml"; allowUnload: true },
        ViewLoader { objectName: "infoViewLoader"; fileName: "ReturnLossInfoView.qml" },
        ViewLoader { objectName: "lambdaTableViewLoader"; fileName: "LambdaTableSubView.qml" },
        ViewLoader { objectName: "userCalibrationViewLoader"; fileName: "UserCalibrationSubView.qml" }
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
