import QtQuick 2.12

// The window of the PON extended meter: the main measurement view and the sub-views, whose
// numbers the views switch by (0 stored results, 1 browser, 2 reports, 3 location details,
// 4 location list, 5 threshold editing, 6 demo screens).
MainWindow {
    id: mainWindow
    objectName: "ponExtendedMainWindow"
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
        ViewLoader { id: measurementView; objectName: "measurementView"; fileName: "PONExtendedMainView.qml" }
    ]
    subViewStackChildren: [
        ViewLoader { objectName: "measurementStorageSubView"; fileName: "MeasurementStorageSubView.qml" },
        ViewLoader { objectName: "browserSubView"; fileName: "BrowserSubView.qml" },
        ViewLoader { objectName: "reportsSubView"; fileName: "ReportsSubView.qml" },
        ViewLoader { objectName: "locationDetailsSubView"; fileName: "LocationDetailsSubView.qml" },
        ViewLoader { objectName: "locationListSubView"; fileName: "LocationListSubView.qml" },
        ViewLoader { objectName: "editThresholdSetSubView"; fileName: "EditThresholdSetSubView.qml" },
        ViewLoader { objectName: "demoSubView"; fileName: "DemoSubView.qml" }
    ]

    function initWindow() {}
}
