import QtQuick 2.12

// A classic GUI's main file: one view, and the stored results, the reports and the browser as
// subviews.
MainWindow {
    id: testMain
    width: 320
    height: 240
    viewStackChildren: [
        ViewLoader { objectName: "mainViewLoader"; fileName: "TestMainView.qml" }
    ]
    subViewStackChildren: [
        ViewLoader { objectName: "measDataLoader"; fileName: "MeasDataView.qml" },
        ViewLoader { objectName: "reportsLoader"; fileName: "ReportsSubView.qml"; allowUnload: true },
        ViewLoader { objectName: "browserLoader"; fileName: "BrowserSubView.qml" }
    ]
}
