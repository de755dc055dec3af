import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The loss of every fiber at both wavelengths, fibers 1 to 6 on the left, 7 to 12 on the right;
// a failed fiber in red. Re-read on every result tick (the lists announce no change).
Page {
    id: page
    objectName: "lossResultsPage"
    pageId: "main.lossresults"
    titleIconFile: "icon_folder_15x15.png"
    titleText: qsTr("Loss ") + viewAdapter.wavelength1 + " / " + viewAdapter.wavelength2 + " nm"

    property var loss1: []
    property var loss2: []
    function refresh() {
        loss1 = viewAdapter.lossResultsWlen1
        loss2 = viewAdapter.lossResultsWlen2
    }
    onUpdateResultData: refresh()
    Component.onCompleted: refresh()

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }
    LossTable {
        objectName: "lossTable"
        x: 6; y: 6
        width: parent.width - 12
        loss1: page.loss1
        loss2: page.loss2
    }
}
