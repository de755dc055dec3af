import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0 as Framework

// The stored tests of the active project; an entry opens its detail page.
Framework.TestResultListPage {
    id: page
    objectName: "testResultListPage"
    pageId: "main.testresultlist"
    showWavelength: true
    onItemClicked: Framework.ApplicationWindow.pushPage("main.testresultlist.testresultdetail",
                                                         "qrc:/Qml/TestResultDetailPage.qml",
                                                         { "storageModelIndex": index })
    onItemSelectedClicked: Framework.ApplicationWindow.pushPage("main.testresultlist.testresultdetail",
                                                                 "qrc:/Qml/TestResultDetailPage.qml",
                                                                 { "storageModelIndex": index })
}
