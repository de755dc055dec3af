import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The reference values of every fiber at both wavelengths (dBm) with their verdicts: pass in the
// normal colour, margin in yellow, fail in red.
Page {
    id: page
    objectName: "referenceDetailPage"
    pageId: "main.settestreference.settestreferencedetail"
    titleText: qsTr("Details")

    property var rows: viewAdapter.sensRefListModel

    function colorOf(verdict) {
        return verdict === "FAIL" ? page.style.colorRedMedium
             : verdict === "MARGIN" ? page.style.colorYellowMedium : page.style.primaryTextColor
    }

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }
    Text {
        id: heading
        x: 6; y: 4
        text: qsTr("Reference Values (dBm)")
        font.bold: true
        font.pixelSize: page.style.fontPixelSizeM
        color: page.style.primaryTextColor
    }
    Grid {
        x: 6
        anchors.top: heading.bottom
        anchors.topMargin: 4
        columns: 2
        rows: 6
        flow: Grid.TopToBottom
        columnSpacing: 8
        rowSpacing: 4
        Repeater {
            model: page.rows ? page.rows.length : 0
            Row {
                objectName: "referenceRow" + (index + 1)
                readonly property var fields: page.rows[index] ? page.rows[index].data : null
                spacing: 4
                Text {
                    width: 20
                    horizontalAlignment: Text.AlignRight
                    text: parent.fields ? parent.fields.fiberNumber : ""
                    font.bold: true
                    font.pixelSize: page.style.fontPixelSizeS
                    color: page.style.primaryTextColor
                }
                Text {
                    width: 60
                    horizontalAlignment: Text.AlignRight
                    text: parent.fields ? parent.fields.powerWlen1 : ""
                    font.pixelSize: page.style.fontPixelSizeS
                    color: page.colorOf(parent.fields ? parent.fields.powerEvalWlen1 : "")
                }
                Text {
                    width: 60
                    horizontalAlignment: Text.AlignRight
                    text: parent.fields ? parent.fields.powerWlen2 : ""
                    elide: Text.ElideRight
                    font.pixelSize: page.style.fontPixelSizeS
                    color: page.colorOf(parent.fields ? parent.fields.powerEvalWlen2 : "")
                }
            }
        }
    }
}
