import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Shared.Components 1.0
import "Text.js" as T

// The last test in detail: length and polarity with the worse wavelength of every fiber on the
// polarity map, then the loss of every fiber at each wavelength against its limit. Re-read on
// every result tick (the adapter's maps announce no change).
Page {
    id: page
    objectName: "detailPage"
    pageId: "main.detail"
    titleIconFile: "icon_folder_15x15.png"
    titleText: viewAdapter.activeProjectName

    property int selectedTabIndex: 0
    property var lengthResult: ({})
    property var polarityResult: ({})
    property var worstLoss: []
    property var loss1: []
    property var loss2: []
    property var worst1: ({})
    property var worst2: ({})
    readonly property var configuration: viewAdapter.activeTestConfiguration

    function refresh() {
        lengthResult = viewAdapter.lengthResult
        polarityResult = viewAdapter.polarityResult
        worstLoss = viewAdapter.worstLossResults
        loss1 = viewAdapter.lossResultsWlen1
        loss2 = viewAdapter.lossResultsWlen2
        worst1 = viewAdapter.worstLossResultWlen1
        worst2 = viewAdapter.worstLossResultWlen2
    }
    function colourOf(result) {
        if (!result.isValid)
            return page.style.colorGreyMedium
        return result.isFail ? page.style.colorRedMedium
             : result.isPass ? page.style.colorGreenMedium : page.style.primaryTextColor
    }
    function lengthLimitText() {
        var limit = configuration.lengthLimit * (viewAdapter.lengthUnit === "ft" ? 3.28084 : 1)
        return limit.toFixed(1)
    }
    // the loss of every fiber as numbers for the connector pictures (no value: NaN)
    function numbers(list) {
        var out = []
        for (var i = 0; i < list.length; ++i)
            out.push(list[i].isValid ? Number(list[i].loss) : NaN)
        return out
    }
    function warning(worst) {
        if (worst.testReferenceEvaluation !== "POLARITY_MISMATCH")
            return ""
        return qsTr("<u>Test reference</u> is only good for <u>polarity") + " <strong>"
               + T.escaped(viewAdapter.testReferenceInfo.polarity) + "</strong> " + qsTr("tests.") + "</u><br> "
               + qsTr("Accuracy may be decreased for <u>tested polarity") + " <strong>"
               + T.escaped(polarityResult.polarity) + "</u></strong>!"
    }

    onUpdateResultData: refresh()
    Component.onCompleted: refresh()

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }
    TabView {
        id: tabs
        objectName: "detailTabs"
        anchors.fill: parent
        currentIndex: page.selectedTabIndex
        focus: true
        TabPage {
            objectName: "polarityTab"
            name: qsTr("Pol.")
            iconFile: "icon_polarity_18x12.png"
            anchors.fill: parent
            Column {
                x: 6; y: 4
                width: parent.width - 12
                spacing: 3
                Text {
                    objectName: "lengthText"
                    width: parent.width
                    text: qsTr("Length") + ": " + page.lengthResult.length + " " + page.lengthResult.unit + "   "
                          + qsTr("Limit") + ": " + page.lengthLimitText() + "   " + qsTr("Margin") + ": "
                          + page.lengthResult.margin
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: page.style.fontPixelSizeS
                    color: page.colourOf(page.lengthResult)
                }
                Text {
                    objectName: "polarityText"
                    width: parent.width
                    text: qsTr("Polarity") + ": " + page.polarityResult.polarity + "   " + qsTr("Expected") + ": "
                          + page.polarityResult.expectedPolarity
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.bold: true
                    font.pixelSize: page.style.fontPixelSizeS
                    color: page.colourOf(page.polarityResult)
                }
                Mpo12PolarityMap {
                    objectName: "polarityMap"
                    polarity: page.polarityResult.polarity === "B" || page.polarityResult.polarity === "C"
                              ? page.polarityResult.polarity : "A"
                    meterModelPrefix: "QPM"
                    sourceModelPrefix: "QSN"
                    worstLossModel: page.numbers(page.worstLoss)
                    lossLimit: Math.min(page.configuration.lossLimitWlen1, page.configuration.lossLimitWlen2)
                }
            }
        }
        Repeater {
            model: 2
            TabPage {
                id: lossTab
                objectName: "lossTab" + (index + 1)
                readonly property var losses: index === 0 ? page.loss1 : page.loss2
                readonly property var worst: index === 0 ? page.worst1 : page.worst2
                readonly property real limit: index === 0 ? page.configuration.lossLimitWlen1
                                                          : page.configuration.lossLimitWlen2
                name: index === 0 ? viewAdapter.wavelength1 : viewAdapter.wavelength2
                iconFile: "icon_loss_18x12.png"
                anchors.fill: parent
                Column {
                    x: 6; y: 4
                    width: parent.width - 12
                    spacing: 3
                    Text {
                        objectName: "limitText"
                        width: parent.width
                        text: page.configuration.limitName + "   " + qsTr("Limit") + ": " + lossTab.limit.toFixed(2) + " dB"
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: page.style.fontPixelSizeS
                        color: page.style.secondaryTextColor
                    }
                    Text {
                        objectName: "worstText"
                        width: parent.width
                        text: lossTab.worst.loss === undefined ? ""
                              : qsTr("Worst") + ": " + lossTab.worst.loss + " dB  (" + qsTr("margin") + " "
                                + lossTab.worst.margin + " dB)"
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.bold: true
                        font.pixelSize: page.style.fontPixelSizeS
                        color: page.colourOf(lossTab.worst)
                    }
                    LossTable {
                        objectName: "lossTable"
                        width: parent.width
                        height: 6 * 18
                        loss1: lossTab.losses
                        loss2: []
                    }
                    Text {
                        objectName: "warningText"
                        width: parent.width
                        visible: text !== ""
                        text: page.warning(lossTab.worst)
                        textFormat: Text.StyledText
                        wrapMode: Text.WordWrap
                        font.pixelSize: page.style.fontPixelSizeXS
                        color: page.style.colorRedMedium
                    }
                }
            }
        }
    }
}
