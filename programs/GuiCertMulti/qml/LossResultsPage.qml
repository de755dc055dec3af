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
    Grid {
        x: 6; y: 6
        columns: 2
        columnSpacing: 8
        rowSpacing: 6
        flow: Grid.TopToBottom
        rows: 6
        Repeater {
            model: Math.max(page.loss1.length, page.loss2.length)
            Row {
                objectName: "fiberRow" + (index + 1)
                readonly property var r1: index < page.loss1.length ? page.loss1[index] : ({})
                readonly property var r2: index < page.loss2.length ? page.loss2[index] : ({})
                spacing: 4
                Text {
                    width: 20
                    horizontalAlignment: Text.AlignRight
                    text: String(index + 1)
                    font.bold: true
                    font.pixelSize: page.style.fontPixelSizeS
                    color: page.style.primaryTextColor
                }
                Text {
                    objectName: "loss1"
                    width: 60
                    horizontalAlignment: Text.AlignRight
                    text: parent.r1.loss !== undefined ? parent.r1.loss : ""
                    textFormat: Text.PlainText
                    font.pixelSize: page.style.fontPixelSizeS
                    color: parent.r1.isFail ? page.style.colorRedMedium : page.style.primaryTextColor
                }
                Text {
                    objectName: "loss2"
                    width: 60
                    horizontalAlignment: Text.AlignRight
                    text: parent.r2.loss !== undefined ? parent.r2.loss : ""
                    textFormat: Text.PlainText
                    font.pixelSize: page.style.fontPixelSizeS
                    color: parent.r2.isFail ? page.style.colorRedMedium : page.style.primaryTextColor
                }
            }
        }
    }
}
