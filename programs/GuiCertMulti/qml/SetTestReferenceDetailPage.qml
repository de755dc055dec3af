import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The reference values of every fiber with their verdicts.
Page {
    id: page
    objectName: "referenceDetailPage"
    pageId: "main.settestreference.settestreferencedetail"
    titleText: qsTr("Details")

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }
    Mpo12ReferenceSummaryDetailView {
        objectName: "referenceSummaryView"
        anchors.fill: parent
        rows: viewAdapter.sensRefListModel
        wavelength1: viewAdapter.wavelength1
        wavelength2: viewAdapter.wavelength2
    }
}
