import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Shared.Components 1.0
import "Results.js" as Results

// One stored test, read back once when the page gets its row: the info tab, length and
// polarity, and the loss of every fiber at each stored wavelength. Left and right step to the
// previous and next stored test.
Page {
    id: page
    objectName: "testResultDetailPage"
    pageId: "main.testresultlist.testresultdetail"
    titleIconFile: "icon_folder_15x15.png"
    titleText: item.labelName !== undefined ? item.labelName + " [" + parseInt(item.internalId, 10) + "]" : ""
    defaultFocusItem: tabView
    background: Rectangle {
        color: page.item.testResult === "PASS" ? page.style.colorGreenMedium
             : page.item.testResult === "FAIL" ? page.style.colorRedMedium : page.style.colorBlueMedium
    }

    property int storageModelIndex: -1
    property var item: ({})
    readonly property var configuration: item.testConfiguration !== undefined ? item.testConfiguration : ({})
    readonly property int count: viewAdapter.storageMapDataModel ? viewAdapter.storageMapDataModel.length : 0
    property alias tabView: tabView

    onStorageModelIndexChanged: item = storageModelIndex === -1 ? ({}) : viewAdapter.storageMapDataModelItem(storageModelIndex)
    Component.onCompleted: if (storageModelIndex !== -1) item = viewAdapter.storageMapDataModelItem(storageModelIndex)

    function text(key) {
        return item[key] !== undefined ? String(item[key]) : "N/A"
    }
    function lossLimit(n) {
        var v = Number(item["lossLimitWlen" + n] !== undefined ? item["lossLimitWlen" + n] : configuration["lossLimitWlen" + n])
        return isFinite(v) ? v : Infinity
    }
    Keys.onPressed: {
        if (event.key === Qt.Key_Left) {
            if (storageModelIndex > 0)
                storageModelIndex = storageModelIndex - 1
            event.accepted = true
        } else if (event.key === Qt.Key_Right) {
            if (storageModelIndex >= 0 && storageModelIndex < count - 1)
                storageModelIndex = storageModelIndex + 1
            event.accepted = true
        }
    }

    TabView {
        id: tabView
        objectName: "storedTabs"
        anchors.fill: parent
        anchors.margins: 2
        background: Rectangle { color: page.style.pageBackgroundColor }
        TabPage {
            name: qsTr("Info")
            iconFile: "icon_info_24x24.png"
            anchors.fill: parent
            TestResultInfoView {
                objectName: "infoView"
                anchors.fill: parent
                item: page.item
            }
        }
        TabPage {
            name: qsTr("Pol.")
            iconFile: "icon_polarity_18x12.png"
            anchors.fill: parent
            Mpo12LengthPolarityDetailView {
                objectName: "storedLengthPolarityView"
                anchors.fill: parent
                length: Results.withUnit(page.text("fiberLength"), page.text("lengthUnit"))
                lengthMargin: page.item.fiberLengthMargin !== undefined ? Results.withUnit(page.item.fiberLengthMargin, page.text("lengthUnit")) : ""
                lengthLimit: page.text("lengthLimit") + " " + page.text("lengthUnit")
                lengthColor: Results.evaluationColour(page.item.fiberLengthEvaluation, page.style)
                polarity: page.item.fiberPolarity !== undefined ? page.item.fiberPolarity : ""
                expectedPolarity: page.configuration.expectedPolarity !== undefined ? page.configuration.expectedPolarity : ""
                polarityColor: Results.evaluationColour(page.item.fiberPolarityEvaluation, page.style)
                meterModelPrefix: "QPM"
                sourceModelPrefix: "QSN"
                worstLossModel: page.item.worstLossResults !== undefined ? page.item.worstLossResults : []
            }
        }
        TabPage {
            name: page.text("wavelength1")
            iconFile: "icon_loss_18x12.png"
            anchors.fill: parent
            Mpo12LossDetailView {
                objectName: "storedLossView1"
                anchors.fill: parent
                lossModel: page.item.lossResultsWlen1 !== undefined ? page.item.lossResultsWlen1 : []
                lossLimit: page.lossLimit(1)
                limitText: (page.configuration.limitName !== undefined ? page.configuration.limitName + "  " : "")
                           + (isFinite(page.lossLimit(1)) ? page.lossLimit(1).toFixed(2) + " dB" : "N/A")
            }
        }
        TabPage {
            name: page.text("wavelength2")
            iconFile: "icon_loss_18x12.png"
            anchors.fill: parent
            Mpo12LossDetailView {
                objectName: "storedLossView2"
                anchors.fill: parent
                lossModel: page.item.lossResultsWlen2 !== undefined ? page.item.lossResultsWlen2 : []
                lossLimit: page.lossLimit(2)
                limitText: (page.configuration.limitName !== undefined ? page.configuration.limitName + "  " : "")
                           + (isFinite(page.lossLimit(2)) ? page.lossLimit(2).toFixed(2) + " dB" : "N/A")
            }
        }
    }
}
