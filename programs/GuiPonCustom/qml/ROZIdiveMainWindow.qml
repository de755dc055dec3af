import QtQuick 2.12

// The window of the PON customer GUI: the measurement view, and as subviews the stored results,
// the browser, the reports, the threshold set and the info picture.
MainWindow {
    id: ponMainWindow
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
        ViewLoader { objectName: "measurementViewLoader"; fileName: "PONMeasurementView.qml" }
    ]
    subViewStackChildren: [
        ViewLoader { objectName: "storageLoader"; fileName: "MeasurementStorageSubView.qml" },
        ViewLoader { objectName: "browserLoader"; fileName: "BrowserSubView.qml" },
        ViewLoader { objectName: "reportsLoader"; fileName: "ReportsSubView.qml"; allowUnload: true },
        ViewLoader { objectName: "thresholdSetLoader"; fileName: "ThresholdSetSubView.qml" },
        ViewLoader { objectName: "infoLoader"; fileName: "PONInfoView.qml" }
    ]
}
