import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0 as Framework

// The stored results of the active project; an entry opens its detail page, whether it was the
// current row already (the first row is when the page opens) or not.
Framework.TestResultListPage {
    id: page
    pageId: "main.testresultlist"
    function openEntry(index) {
        Framework.ApplicationWindow.pushPage("main.testresultlist.testresultdetail", "qrc:/Qml/TestResultDetailPage.qml",
                                             { "storageModelIndex": index })
    }
    onItemClicked: openEntry(index)
    onItemSelectedClicked: openEntry(index)
}
