import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Shared.Components 1.0
import "Results.js" as Results
import "Text.js" as Texts

// The last test in detail: length and polarity with the polarity map, and the loss of every
// fiber at each wavelength, one tab each. Re-read on every result tick.
Page {
    id: page
    objectName: "detailPage"
    pageId: "main.detail"
    titleIconFile: "icon_folder_15x15.png"
    titleText: viewAdapter.activeProjectName
    defaultFocusItem: tabView

    property int selectedTabIndex: 0
    readonly property var configuration: viewAdapter.activeTestConfiguration
    property var lengthResult: ({})
    property var polarityResult: ({})
    property var worstLoss: []
    property var loss1: []
    property var loss2: []
    property string warning1: ""
    property string warning2: ""
    property alias tabView: tabView

    // The warning of a wavelength whose reference was taken for another polarity.
    function warningOf(worst) {
        if (!worst || worst.testReferenceEvaluation !== "POLARITY_MISMATCH")
            return ""
        var info = viewAdapter.testReferenceInfo
        return qsTr("<u>Test reference</u> is only good for <u>polarity") + " <strong>"
               + Texts.escaped(info && info.polarity !== undefined ? info.polarity : "") + "</strong> " + qsTr("tests.")
               + "</u><br> " + qsTr("Accuracy may be decreased for <u>tested polarity") + " <strong>"
               + Texts.escaped(page.polarityResult.polarity) + "</u></strong>!"
    }
    function refresh() {
        lengthResult = viewAdapter.lengthResult
        polarityResult = viewAdapter.polarityResult
        worstLoss = viewAdapter.worstLossResults
        loss1 = viewAdapter.lossResultsWlen1
        loss2 = viewAdapter.lossResultsWlen2
        warning1 = warningOf(viewAdapter.worstLossResultWlen1)
        warning2 = warningOf(viewAdapter.worstLossResultWlen2)
    }
    onUpdateResultData: refresh()
    Component.onCompleted: {
        refresh()
        tabView.currentIndex = selectedTabIndex
    }
    onSelectedTabIndexChanged: tabView.currentIndex = selectedTabIndex

    TabView {
        id: tabView
        objectName: "detailTabs"
        anchors.fill: parent
        TabPage {
            name: qsTr("Pol.")
            iconFile: "icon_polarity_18x12.png"
            anchors.fill: parent
            Mpo12LengthPolarityDetailView {
                objectName: "lengthPolarityView"
                anchors.fill: parent
                length: page.lengthResult.length !== undefined ? Results.withUnit(page.lengthResult.length, page.lengthResult.unit) : ""
                lengthMargin: page.lengthResult.margin !== undefined ? Results.withUnit(page.lengthResult.margin, page.lengthResult.unit) : ""
                lengthLimit: Results.lengthLimitText(page.configuration.lengthLimit, viewAdapter.lengthUnit)
                lengthColor: Results.colourOf(page.lengthResult, page.style)
                polarity: page.polarityResult.polarity !== undefined ? page.polarityResult.polarity : ""
                expectedPolarity: page.configuration.expectedPolarity
                polarityColor: Results.colourOf(page.polarityResult, page.style)
                meterModelPrefix: "QPM"
                sourceModelPrefix: "QSN"
                worstLossModel: page.worstLoss
            }
        }
        TabPage {
            name: viewAdapter.wavelength1
            iconFile: "icon_loss_18x12.png"
            anchors.fill: parent
            Mpo12LossDetailView {
                objectName: "lossView1"
                anchors.fill: parent
                lossModel: page.loss1
                lossLimit: page.configuration.lossLimitWlen1
                limitText: page.configuration.limitName + "  " + Number(page.configuration.lossLimitWlen1).toFixed(2) + " dB"
                warningText: page.warning1
            }
        }
        TabPage {
            name: viewAdapter.wavelength2
            iconFile: "icon_loss_18x12.png"
            anchors.fill: parent
            Mpo12LossDetailView {
                objectName: "lossView2"
                anchors.fill: parent
                lossModel: page.loss2
                lossLimit: page.configuration.lossLimitWlen2
                limitText: page.configuration.limitName + "  " + Number(page.configuration.lossLimitWlen2).toFixed(2) + " dB"
                warningText: page.warning2
            }
        }
    }
}
