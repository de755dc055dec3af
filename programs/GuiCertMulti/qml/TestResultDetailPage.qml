import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// One stored test, read back once when the page gets its row: verdict, date, length, polarity
// and the loss of every fiber at both wavelengths.
Page {
    id: page
    objectName: "testResultDetailPage"
    pageId: "main.testresultlist.testresultdetail"
    titleIconFile: "icon_folder_15x15.png"
    titleText: item.labelName !== undefined ? item.labelName + " [" + parseInt(item.internalId, 10) + "]" : ""

    property int storageModelIndex: -1
    property var item: ({})
    onStorageModelIndexChanged: item = storageModelIndex === -1 ? ({}) : viewAdapter.storageMapDataModelItem(storageModelIndex)
    Component.onCompleted: if (storageModelIndex !== -1) item = viewAdapter.storageMapDataModelItem(storageModelIndex)

    function text(key) {
        return item[key] !== undefined ? String(item[key]) : "N/A"
    }

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }
    Column {
        x: 6; y: 4
        width: parent.width - 12
        spacing: 3
        Text {
            objectName: "resultText"
            width: parent.width
            text: page.text("testResult") + "   " + page.text("dateTime")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.bold: true
            font.pixelSize: page.style.fontPixelSizeS
            color: page.item.testResult === "FAIL" ? page.style.colorRedMedium : page.style.primaryTextColor
        }
        Text {
            objectName: "lengthText"
            width: parent.width
            text: qsTr("Length ") + page.text("fiberLength") + " " + page.text("lengthUnit") + " (" + qsTr("limit ")
                  + page.text("lengthLimit") + ")   " + qsTr("Polarity ") + page.text("fiberPolarity")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: page.style.fontPixelSizeS
            color: page.style.primaryTextColor
        }
        Text {
            width: parent.width
            text: page.text("wavelength1") + " / " + page.text("wavelength2") + " nm"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: page.style.fontPixelSizeS
            color: page.style.secondaryTextColor
        }
        LossTable {
            objectName: "lossTable"
            width: parent.width
            loss1: page.item.lossResultsWlen1 !== undefined ? page.item.lossResultsWlen1 : []
            loss2: page.item.lossResultsWlen2 !== undefined ? page.item.lossResultsWlen2 : []
        }
    }
}
