import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines
import "StyleDefines.js" as StyleDefines

// One stored result on four tab pages (power, ODN loss, OLT, ONU/ONT), stepping through the
// results of the table: Left and Right step, or switch pages while the tab selection mode is on
// (Down on, Up off). It always shows the table's current row and moves it.
Dialog {
    id: detail
    objectName: "storageDetailView"
    property ListView masterListView: null
    readonly property var pages: ["power", "odn_loss", "olt_data", "onu_data"]
    property int selectedTabPageIndex: 0
    readonly property string selectedTabPage: pages[selectedTabPageIndex]
    property bool tabSelectionMode: false
    readonly property var rows: masterListView ? masterListView.model : []
    readonly property int count: rows ? rows.length : 0
    readonly property QtObject e: masterListView && masterListView.currentIndex >= 0 && masterListView.currentIndex < count
                                  ? rows[masterListView.currentIndex] : null
    readonly property string invalid: resultcontainer.resultInvalid
    readonly property string verdict: !e || resultcontainer.isInvalid(e.thrsEval) ? "invalid"
                                    : e.thrsEval === resultcontainer.resultPass ? "pass" : "fail"
    readonly property bool xgs: setupcontainer.featXgsVaskEnab
    readonly property string ponType: setupcontainer.measModePonType
    titleText: "Fullspan" + GlobalDefines.statusBarSeparatorString + qsTr("Storage") + GlobalDefines.statusBarSeparatorString
               + setupcontainer.projectName

    function v(name) {
        var value = e ? e[name] : undefined
        return value === undefined || value === null ? invalid : String(value)
    }
    function failed(names) {
        for (var i = 0; i < names.length; ++i) {
            var t = v(names[i])
            if (t !== invalid && t !== resultcontainer.resultPass)
                return true
        }
        return false
    }
    function selectTabPage(page) {
        var i = pages.indexOf(page)
        if (i >= 0)
            selectedTabPageIndex = i
    }
    function step(by) {
        if (!masterListView || count === 0)
            return
        masterListView.currentIndex = (masterListView.currentIndex + by + count) % count
    }
    function leftKeyPressed() {
        if (tabSelectionMode)
            selectedTabPageIndex = (selectedTabPageIndex + pages.length - 1) % pages.length
        else
            step(-1)
    }
    function rightKeyPressed() {
        if (tabSelectionMode)
            selectedTabPageIndex = (selectedTabPageIndex + 1) % pages.length
        else
            step(1)
    }
    function upKeyPressed() { tabSelectionMode = false }
    function downKeyPressed() { tabSelectionMode = true }

    function keyPressed_(event) {
        switch (event.key) {
        case Qt.Key_Left: case Qt.Key_4: leftKeyPressed(); return true
        case Qt.Key_Right: case Qt.Key_6: rightKeyPressed(); return true
        case Qt.Key_Up: case Qt.Key_8: upKeyPressed(); return true
        case Qt.Key_Down: case Qt.Key_2: downKeyPressed(); return true
        }
        return false
    }

    showOkButton: false
    // The panel covers the whole area below the status bar: the dialog's own frame is not drawn.
    Component.onCompleted: {
        for (var i = 0; i < detail.children.length; ++i) {
            if (detail.children[i] !== panel)
                detail.children[i].visible = false
        }
    }

    Rectangle {
        id: panel
        parent: detail
        anchors.fill: parent
        z: 10
        color: StyleDefines.applicationBackground
        MouseArea { anchors.fill: parent }

        // ---- top bar ----
        Rectangle {
            id: topBar
            width: parent.width
            height: 42
            color: detail.verdict === "pass" ? StyleDefines.topBarPassBackground
                 : detail.verdict === "fail" ? StyleDefines.topBarFailBackground : StyleDefines.topBarBackground
            Text {
                objectName: "detailFiberId"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, parent.width - 170)
                elide: Text.ElideMiddle
                textFormat: Text.PlainText
                // "0042" shows as 42; an internal ID that is no number shows as it is.
                readonly property string internalId: detail.v("internalID")
                text: detail.v("fiberID") + " (" + (/^[0-9]+$/.test(internalId) ? String(Number(internalId)) : internalId) + ")"
                color: StyleDefines.topBarText
                font.bold: true
                font.pixelSize: StyleDefines.measurementStorageDetailFiberIdSize
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 20
                color: detail.verdict === "pass" ? StyleDefines.summaryBarPassBackground
                     : detail.verdict === "fail" ? StyleDefines.summaryBarFailBackground : StyleDefines.summaryBarBackground
                Item {
                    width: 300
                    height: parent.height
                    anchors.horizontalCenter: parent.horizontalCenter
                    Row {
                        height: parent.height
                        width: parent.width - verdictRow.width - 4
                        spacing: 4
                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            source: "qrc:/PICTURES/pictures/pic_test-location_ffffff_16x16.png"
                        }
                        Text {
                            objectName: "detailLocation"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, 120)
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: detail.v("sensThrsLctn")
                            color: StyleDefines.summaryBarText
                            font.pixelSize: StyleDefines.onScreenMessageTextFontSize
                        }
                        Item { width: 6; height: 1 }
                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            source: "qrc:/PICTURES/pictures/pic_odn-class_ffffff_16x12.png"
                        }
                        Text {
                            objectName: "detailOdnClass"
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: detail.v("sensThrsOdnClas")
                            color: StyleDefines.summaryBarText
                            font.pixelSize: StyleDefines.onScreenMessageTextFontSize
                        }
                    }
                    Row {
                        id: verdictRow
                        anchors.right: parent.right
                        height: parent.height
                        spacing: 4
                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            source: detail.verdict === "pass" ? "qrc:/ICONS/icons/icons-white/icon_pass_14x14.png"
                                  : detail.verdict === "fail" ? "qrc:/ICONS/icons/icons-white/icon_fail_14x14.png"
                                  : "qrc:/ICONS/icons/icons-white/icon_pass-fail-disabled_16x16.png"
                        }
                        Text {
                            objectName: "detailVerdict"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(32, implicitWidth)
                            textFormat: Text.PlainText
                            text: detail.v("thrsEval")
                            color: StyleDefines.summaryBarText
                            font.bold: true
                            font.pixelSize: StyleDefines.onScreenMessageTextFontSize
                        }
                    }
                }
            }
            // previous and next zones
            MouseArea {
                width: 80
                height: 22
                onClicked: if (!detail.tabSelectionMode) detail.leftKeyPressed()
                Image {
                    x: 10
                    y: 5
                    visible: !detail.tabSelectionMode
                    source: "qrc:/ICONS/icons/icons-white/icon_item-left_6x12.png"
                }
            }
            MouseArea {
                anchors.right: parent.right
                width: 80
                height: 22
                onClicked: if (!detail.tabSelectionMode) detail.rightKeyPressed()
                Image {
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    y: 5
                    visible: !detail.tabSelectionMode
                    source: "qrc:/ICONS/icons/icons-white/icon_item-right_6x12.png"
                }
            }
        }

        // ---- tab row ----
        Rectangle {
            id: tabRow
            anchors.top: topBar.bottom
            width: parent.width
            height: 20
            color: StyleDefines.tabButtonBackground
            Image {
                x: 10
                y: 4
                visible: detail.tabSelectionMode
                source: "qrc:/ICONS/icons/icons-grey-dark/icon_item-left_6x12.png"
            }
            Image {
                anchors.right: parent.right
                anchors.rightMargin: 10
                y: 4
                visible: detail.tabSelectionMode
                source: "qrc:/ICONS/icons/icons-grey-dark/icon_item-right_6x12.png"
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                height: parent.height
                Repeater {
                    model: [
                        { text: qsTr("Power"), width: 60, page: "power",
                          marked: powerPage.available && detail.failed(["powEvalWlen1", "powEvalWlen2", "powEvalWlen3"]) },
                        { text: qsTr("IL"), width: 60, page: "odn_loss",
                          marked: lossPage.available && detail.failed(["ilEvalWlen1", "ilEvalWlen2", "ilEvalWlen3"]) },
                        { text: qsTr("OLT"), width: 60, page: "olt_data",
                          marked: oltPage.available && detail.failed(["dataGponOltTypeEval"]) },
                        { text: qsTr("ONU/ONT"), width: 80, page: "onu_data",
                          marked: onuPage.available && detail.failed(["dataGponOnuTypeEval"]) }
                    ]
                    Rectangle {
                        objectName: "tab_" + modelData.page
                        readonly property bool selected: detail.selectedTabPage === modelData.page
                        width: modelData.width
                        height: parent.height
                        color: selected ? StyleDefines.tabButtonSelectedBackground : StyleDefines.tabButtonBackground
                        Text {
                            id: tabText
                            y: 2
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData.text
                            font.bold: parent.selected
                            font.pixelSize: StyleDefines.measurementStorageDetailTabButtonSize
                            color: parent.selected ? StyleDefines.tabButtonSelectedText : StyleDefines.tabButtonText
                            Behavior on color { ColorAnimation { duration: 200 } }
                        }
                        Rectangle {
                            objectName: "failMarker"
                            visible: modelData.marked
                            x: tabText.x + tabText.width + 2
                            y: 3
                            width: 4
                            height: 4
                            radius: 2
                            color: StyleDefines.middleRed
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: detail.selectTabPage(modelData.page)
                        }
                    }
                }
            }
        }

        // ---- pages ----
        Item {
            id: pageArea
            anchors.top: tabRow.bottom
            anchors.bottom: parent.bottom
            width: parent.width

            StoragePowerLossPage {
                id: powerPage
                objectName: "powerPage"
                anchors.fill: parent
                opacity: detail.selectedTabPage === "power" ? 1 : 0
                captions: [qsTr("Optical Pow."), qsTr("Upper Thrsh."), qsTr("Lower Thrsh.")]
                available: setupcontainer.featPowWlen1Enab || setupcontainer.featPowWlen2Enab || setupcontainer.featPowWlen3Enab
                missingText: qsTr("No optical power level results.")
                spacing: 6
                blocks: [1, 2, 3].map(function(n) {
                    var evalOn = detail.v("sensPowWlen" + n + "EvalEnab") === "true"
                    var shown = n === 1 ? setupcontainer.featPowWlen1Enab && !(detail.xgs && detail.ponType === "G+XGS-PON")
                              : n === 2 ? setupcontainer.featPowWlen2Enab && !(detail.xgs && detail.ponType === "XGS-PON")
                              : setupcontainer.featPowWlen3Enab && !(detail.xgs && detail.ponType === "G-PON")
                    return {
                        shown: shown, displayMode: evalOn ? "power_pass_fail" : "power", evalEnabled: evalOn,
                        evalState: detail.v("powEvalWlen" + n), value: detail.v("powDbmWlen" + n),
                        lowerMargin: detail.v("powMrgnLowWlen" + n), upperMargin: detail.v("powMrgnUppWlen" + n),
                        lowerThreshold: detail.v("powThrsLowWlen" + n), upperThreshold: detail.v("powThrsUppWlen" + n),
                        wavelength: detail.v("sensWlen" + n),
                        minValue: String(setupcontainer["devDataPowValMinWlen" + n]),
                        maxValue: String(setupcontainer["devDataPowValMaxWlen" + n]),
                        signalName: n === 1 ? (detail.xgs && detail.ponType === "XGS-PON" ? qsTr("XGS-PON U/S") : qsTr("G-PON U/S"))
                                  : n === 2 ? qsTr("G-PON D/S") : (detail.xgs ? qsTr("XGS-PON D/S") : qsTr("RF Video"))
                    }
                })
            }
            StoragePowerLossPage {
                id: lossPage
                objectName: "lossPage"
                anchors.fill: parent
                opacity: detail.selectedTabPage === "odn_loss" ? 1 : 0
                captions: [qsTr("ODN IL"), qsTr("Upper Thrsh."), qsTr("Lower Thrsh.")]
                available: setupcontainer.featDataGponOltTolDetEnab
                missingText: qsTr("No ODN insertion loss results.")
                spacing: 8
                readonly property bool evalOn: detail.v("sensIlWlen2EvalEnab") === "true"
                blocks: [{
                    shown: setupcontainer.featDataGponOltTolDetEnab, displayMode: evalOn ? "loss_pass_fail" : "loss",
                    evalEnabled: evalOn, evalState: detail.v("ilEvalWlen2"), value: detail.v("ilWlen2"),
                    lowerMargin: detail.v("ilMrgnLowWlen2"), upperMargin: detail.v("ilMrgnUppWlen2"),
                    lowerThreshold: detail.v("ilThrsLowWlen2"), upperThreshold: detail.v("ilThrsUppWlen2"),
                    minValue: String(setupcontainer.devDataPowLossValMinWlen2), maxValue: String(setupcontainer.devDataPowLossValMaxWlen2),
                    signalName: qsTr("OLT"), wavelength: detail.v("sensWlen2")
                }]
            }
            StorageDataPage {
                id: oltPage
                objectName: "oltPage"
                anchors.fill: parent
                opacity: detail.selectedTabPage === "olt_data" ? 1 : 0
                available: setupcontainer.featDataGponOltTypeDetEnab || setupcontainer.featDataGponOltIdDetEnab
                           || setupcontainer.featDataGponOltTolDetEnab || setupcontainer.featDataGponOltOdnClasDetEnab
                missingText: qsTr("No OLT data results.")
                readonly property string type: detail.v("dataGponOltType")
                readonly property string tol: detail.v("dataGponPcbdTol")
                readonly property string tolType: detail.v("dataGponPcbdTolType")
                rows: [
                    { caption: qsTr("OLT Type"), shown: setupcontainer.featDataGponOltTypeDetEnab,
                      value: type === detail.invalid ? qsTr("N/A") : type === "OLT_TYPE_GPON" ? qsTr("G-PON") : qsTr("No G-PON"),
                      color: detail.v("sensDataGponOltTypeEvalEnab") !== "true" ? StyleDefines.applicationText
                           : detail.v("dataGponOltTypeEval") === resultcontainer.resultPass ? StyleDefines.applicationTextGreen
                           : StyleDefines.applicationTextRed },
                    { caption: qsTr("PON-ID"), shown: setupcontainer.featDataGponOltIdDetEnab, value: detail.v("dataGponPcbdPonId") },
                    { caption: qsTr("Tx Opt. Level"), shown: setupcontainer.featDataGponOltTolDetEnab, value: tol,
                      unit: tol === detail.invalid ? "" : qsTr("dBm") },
                    { caption: qsTr("Tx Type"), shown: setupcontainer.featDataGponOltTolDetEnab,
                      value: tolType === detail.invalid ? qsTr("N/A") : tolType === "TOL_TYPE_OLT" ? qsTr("OLT") : qsTr("Reach Extender") },
                    { caption: qsTr("ODN Class (det.)"), shown: setupcontainer.featDataGponOltOdnClasDetEnab,
                      value: detail.v("dataGponPcbdOdnClas") }
                ]
            }
            StorageDataPage {
                id: onuPage
                objectName: "onuPage"
                anchors.fill: parent
                opacity: detail.selectedTabPage === "onu_data" ? 1 : 0
                available: setupcontainer.featDataGponOnuTypeDetEnab || setupcontainer.featDataGponOnuIdDetEnab
                missingText: qsTr("No ONU/ONT data results.")
                readonly property string stat: detail.v("dataGponOnuStat")
                readonly property string type: detail.v("dataGponOnuType")
                rows: [
                    { caption: qsTr("ONU State"), shown: setupcontainer.featDataGponOnuStatDetEnab,
                      value: stat === detail.invalid ? qsTr("N/A") : stat === "ONU_STATE_ACTIVATED" ? qsTr("Activated")
                           : stat === "ONU_STATE_DEACTIVATED" ? qsTr("Deactivated") : stat === "ONU_STATE_DISABLED" ? qsTr("Disabled")
                           : stat === "ONU_STATE_ALIEN_DEVICE" ? "Alien Device" : qsTr("Unknown"),
                      color: detail.v("sensDataGponOnuStatEvalEnab") !== "true" ? StyleDefines.applicationText
                           : detail.v("dataGponOnuStatEval") === resultcontainer.resultPass ? StyleDefines.applicationTextGreen
                           : StyleDefines.applicationTextRed },
                    { caption: qsTr("ONU Type"), shown: setupcontainer.featDataGponOnuTypeDetEnab,
                      value: type === detail.invalid ? qsTr("N/A") : type === "ONU_TYPE_GPON" ? qsTr("G-PON") : qsTr("No G-PON"),
                      color: detail.v("sensDataGponOnuTypeEvalEnab") !== "true" ? StyleDefines.applicationText
                           : detail.v("dataGponOnuTypeEval") === resultcontainer.resultPass ? StyleDefines.applicationTextGreen
                           : StyleDefines.applicationTextRed },
                    { caption: qsTr("ONU Ser. Numb."), shown: setupcontainer.featDataGponOnuIdDetEnab, value: detail.v("dataGponPcbdOnuSerNumb") },
                    { caption: qsTr("ONU-ID"), shown: setupcontainer.featDataGponOnuIdDetEnab, value: detail.v("dataGponPcbdOnuId") }
                ]
            }
        }
    }
}
