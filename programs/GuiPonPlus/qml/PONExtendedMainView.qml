import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines
import "StyleDefines.js" as StyleDefines

// The main measurement view of the PON extended meter: the pass/fail summary, the OLT row
// (PON-ID and OLT type), the ONU/ONT row (serial number and activation state), the tiles of the
// powers and the ODN loss, and the action bar with the ODN class (or PON type) and the location.
// Results are read again at every update; nothing here keeps a result.
MeasurementView {
    id: mainView
    objectName: "ponExtendedMainView"
    color: StyleDefines.applicationBackground

    readonly property string product: "Fullspan"
    readonly property string separator: GlobalDefines.statusBarSeparatorString
    readonly property bool xgs: setupcontainer.featXgsVaskEnab
    readonly property string ponType: setupcontainer.measModePonType
    readonly property bool oltShown: setupcontainer.featDataGponOltIdDetEnab || setupcontainer.featDataGponOltTypeDetEnab
    readonly property bool onuShown: setupcontainer.featPowWlen1Enab
    readonly property int tileCount: xgs ? 4 : (setupcontainer.featPowWlen1Enab ? 1 : 0) + (setupcontainer.featPowWlen2Enab ? 1 : 0)
                                             + (setupcontainer.featPowWlen3Enab ? 1 : 0)
                                             + (setupcontainer.featDataGponOltTolDetEnab ? 1 : 0)
    property bool blink: false
    property bool locked: setupcontainer.optnScrLckEnab
    property bool unlockKey1Held: false
    property bool unlockKey2Held: false
    property bool onScreenMenuShown: false
    // The summary row is white and empty until the first evaluation arrives.
    property string summaryText: ""
    property color summaryColor: "white"
    property string summaryPicture: ""

    // The detail overlays in the order Left and Right step through them; `detailPosition` is the
    // index of the one shown last.
    readonly property var detailOverlays: [onuOverlay, oltOverlay, powWlen1Overlay, powWlen2Overlay, powWlen3Overlay, ilOverlay]
    property int detailPosition: 0
    readonly property Item shownOverlay: onuOverlay.shown ? onuOverlay : oltOverlay.shown ? oltOverlay
                                       : powWlen1Overlay.shown ? powWlen1Overlay : powWlen2Overlay.shown ? powWlen2Overlay
                                       : powWlen3Overlay.shown ? powWlen3Overlay : ilOverlay.shown ? ilOverlay : null

    titleText: shownOverlay ? product + separator + shownOverlay.title : product
    disableOnScreenMenuProperty: setupcontainer.dvlpModeAct || !onScreenMenuShown
    // The menu arrow does what the menu key does: the soft keys go and the action bar comes back.
    function menuArrowClicked() { onScreenMenuShown = !onScreenMenuShown }
    button1Text: xgs ? qsTr("Set PON-Setup") : qsTr("SET ODN CLASS")
    button1Icon: xgs ? "" : "icon_odn-class_24x24.png"
    button2Text: xgs ? qsTr("SET ODN CLASS") : qsTr("SET LOCATION")
    button2Icon: xgs ? "icon_odn-class_24x24.png" : "icon_test-location_24x24.png"
    button3Text: xgs ? qsTr("SET LOCATION") : qsTr("VIEW")
    button3Icon: xgs ? "icon_test-location_24x24.png" : "icon_view_24x24.png"
    button4Text: xgs ? qsTr("VIEW") : qsTr("MORE")
    button4Icon: xgs ? "icon_view_24x24.png" : "icon_more_24x24.png"
    button5Text: xgs ? qsTr("MORE") : ""
    button5Icon: xgs ? "icon_more_24x24.png" : ""
    button6Text: ""
    moreMenuModel: settingsEntries
    moreMenuTitleText: product + separator + qsTr("Settings")

    onButton1Click: xgs ? ponTypeMenu.open() : odnClassMenu.open()
    onButton2Click: xgs ? odnClassMenu.open() : locationMenu.open()
    onButton3Click: xgs ? locationMenu.open() : viewDetailsMenu.open()
    onButton4Click: xgs ? viewDetailsMenu.open() : openMoreMenu()
    onButton5Click: if (xgs) openMoreMenu()

    // ---- detail overlays ----

    function hideAllOverlays() {
        for (var i = 0; i < detailOverlays.length; ++i)
            detailOverlays[i].hide()
    }
    // The view-details menu starts from the first position again.
    function showOnly(overlay) {
        hideAllOverlays()
        detailPosition = 0
        if (overlay)
            overlay.show()
    }
    function stepOverlay(step) {
        detailPosition = (detailPosition + step + detailOverlays.length) % detailOverlays.length
        hideAllOverlays()
        detailOverlays[detailPosition].show()
    }

    // ---- result update ----

    function evaluationColor(invalid, evalEnabled, evaluation) {
        if (invalid)
            return StyleDefines.applicationTextMedium
        if (!evalEnabled)
            return StyleDefines.applicationText
        return evaluation === resultcontainer.resultPass ? StyleDefines.applicationTextGreen : StyleDefines.applicationTextRed
    }

    function tileValue(text, unit) {
        if (text === resultcontainer.resultInvalid || text === resultcontainer.resultUnderRange
                || text === resultcontainer.resultOverRange)
            return text
        return text + " " + unit
    }

    function updateResults() {
        var invalid = resultcontainer.resultInvalid
        var pow2 = resultcontainer.powDbmWlen2
        var low = resultcontainer.dataGponSigLow === "true" && pow2 !== invalid && pow2 !== resultcontainer.resultUnderRange
        var sync = setupcontainer.dataGponPcbdSync

        // OLT row
        var ponIdText = "", ponIdColor = StyleDefines.applicationTextMedium, oltText = "", oltColor = StyleDefines.applicationText
        if (low) {
            ponIdText = qsTr("Signal too low")
        } else if (sync) {
            if (!setupcontainer.featDataGponOltIdDetEnab) {
                ponIdText = qsTr("PON-ID feat. disabled")
                ponIdColor = StyleDefines.applicationTextLight
            } else {
                var ponId = resultcontainer.dataGponPcbdPonId
                if (ponId === invalid) {
                    ponIdText = qsTr("No PON-ID")
                } else {
                    ponIdText = ponId
                    ponIdColor = StyleDefines.applicationText
                }
            }
            if (setupcontainer.featDataGponOltTypeDetEnab) {
                var oltType = resultcontainer.dataGponOltType
                oltText = oltType === invalid ? qsTr("N/A") : oltType === "OLT_TYPE_GPON" ? qsTr("G-PON") : qsTr("No G-PON")
                oltColor = evaluationColor(oltType === invalid, setupcontainer.sensDataGponOltTypeEvalEnab,
                                           resultcontainer.dataGponOltTypeEval)
            }
        } else {
            ponIdText = qsTr("No G-PON signal")
        }
        ponIdLabel.text = ponIdText
        ponIdLabel.color = ponIdColor
        oltTypeLabel.text = oltText
        oltTypeLabel.color = oltColor

        // ONU/ONT row
        var serialText = "", serialColor = StyleDefines.applicationTextMedium, stateText = "", stateColor = StyleDefines.applicationText
        if (low) {
            serialText = qsTr("Signal too low")
        } else if (sync) {
            if (setupcontainer.guiShowOnuCaptAct) {
                serialText = qsTr("Checking ONU/ONT...")
                serialColor = blink ? StyleDefines.applicationTextMedium : StyleDefines.applicationTextLight
            } else if (resultcontainer.dataGponOnuActnType === "ONU_ACTN_TYPE_MULTIPLE") {
                serialText = qsTr("Multiple ONUs/ONTs detected")
                serialColor = StyleDefines.applicationText
            } else {
                var onuStat = resultcontainer.dataGponOnuStat
                if (onuStat === "ONU_STATE_ALIEN_DEVICE") {
                    serialText = qsTr("Alien Device detected!")
                    serialColor = StyleDefines.applicationTextRed
                } else {
                    if (!setupcontainer.featDataGponOnuIdDetEnab) {
                        serialText = qsTr("ONU-SN feat. disabled")
                        serialColor = StyleDefines.applicationTextLight
                    } else {
                        serialText = resultcontainer.dataGponPcbdOnuSerNumb
                        serialColor = resultcontainer.powDbmWlen1 === resultcontainer.resultUnderRange
                                      ? StyleDefines.applicationTextMedium : StyleDefines.applicationText
                    }
                    if (setupcontainer.featDataGponOnuStatDetEnab || setupcontainer.featDataGponOnuActDetEnab) {
                        stateText = onuStat === invalid ? qsTr("N/A")
                                  : onuStat === "ONU_STATE_ACTIVATED" ? qsTr("Activated")
                                  : onuStat === "ONU_STATE_DEACTIVATED" ? qsTr("Deactivated")
                                  : onuStat === "ONU_STATE_DISABLED" ? qsTr("Disabled") : qsTr("Unknown")
                        stateColor = evaluationColor(onuStat === invalid, setupcontainer.sensDataGponOnuStatEvalEnab,
                                                     resultcontainer.dataGponOnuStatEval)
                    }
                }
            }
        } else {
            serialText = qsTr("No G-PON signal")
        }
        serialLabel.text = serialText
        serialLabel.color = serialColor
        onuStateLabel.text = stateText
        onuStateLabel.color = stateColor

        // tiles
        var dbm = qsTr("dBm"), db = qsTr("dB")
        upstreamTile.mainText = tileValue(resultcontainer.powDbmWlen1, dbm)
        upstreamTile.state = resultcontainer.powEvalWlen1
        xgsUpstreamTile.mainText = upstreamTile.mainText
        xgsUpstreamTile.state = upstreamTile.state
        downstreamTile.mainText = tileValue(pow2, dbm)
        downstreamTile.state = resultcontainer.powEvalWlen2
        wavelength3Tile.mainText = tileValue(resultcontainer.powDbmWlen3, dbm)
        wavelength3Tile.state = resultcontainer.powEvalWlen3
        lossTile.mainText = tileValue(resultcontainer.ilWlen2, db)
        lossTile.state = resultcontainer.ilEvalWlen2

        // summary
        var overall = resultcontainer.powThrsEval
        if (overall === invalid) {
            summaryColor = StyleDefines.messageBackground
            summaryText = qsTr("NO PASS/FAIL EVALUATION ENABLED")
            summaryPicture = ""
        } else if (overall === resultcontainer.resultFail) {
            summaryColor = StyleDefines.applicationBackgroundRed
            summaryText = qsTr("TESTS <b>FAILED!</b>")
            summaryPicture = "ICONS/icons/icons-red-medium/icon_fail_14x14.png"
        } else if (overall === resultcontainer.resultPass) {
            summaryColor = StyleDefines.applicationBackgroundGreen
            summaryText = qsTr("ALL TESTS <b>PASSED</b>")
            summaryPicture = "ICONS/icons/icons-green-medium/icon_pass_14x14.png"
        }

        // shown detail overlays
        powWlen1Overlay.state = resultcontainer.powEvalWlen1
        powWlen2Overlay.state = resultcontainer.powEvalWlen2
        powWlen3Overlay.state = resultcontainer.powEvalWlen3
        ilOverlay.state = resultcontainer.ilEvalWlen2
        for (var i = 0; i < detailOverlays.length; ++i) {
            if (detailOverlays[i].shown)
                detailOverlays[i].updateResults()
        }

        // warm-up screen
        if (setupcontainer.showWarmupInfoScreen) {
            var apd = Number(resultcontainer.apdTemp), minimum = Number(setupcontainer.minCalTemp)
            warmupScreen.apdTemp = apd
            warmupScreen.minCalTemp = minimum
            warmupScreen.isCalibrationTempOk = !(apd < minimum)
            warmupScreen.opacity = 1
        } else {
            warmupScreen.opacity = 0
        }
    }

    Timer {
        interval: 1000
        repeat: true
        running: true
        onTriggered: mainView.blink = !mainView.blink
    }

    // ---- keys ----

    // The unlock chord of the lock screen: 1 and 3 of the keypad held together.
    function keyPressed_(event) {
        if (event.isAutoRepeat)
            return locked
        if (locked) {
            if (event.key === Qt.Key_1)
                unlockKey1Held = true
            else if (event.key === Qt.Key_3)
                unlockKey2Held = true
            if (unlockKey1Held && unlockKey2Held) {
                locked = false
                unlockKey1Held = false
                unlockKey2Held = false
            }
            return event.key !== Qt.Key_H && event.key !== Qt.Key_Home && event.key !== Qt.Key_P
        }
        if (event.key === Qt.Key_M || event.key === Qt.Key_Menu) {
            onScreenMenuShown = !onScreenMenuShown
            return true
        }
        if (shownOverlay) {
            if (event.key === Qt.Key_B || event.key === Qt.Key_Back) {
                showOnly(null)
                return true
            }
            if (event.key === Qt.Key_Left) {
                stepOverlay(-1)
                return true
            }
            if (event.key === Qt.Key_Right) {
                stepOverlay(1)
                return true
            }
        }
        return false
    }
    Keys.onReleased: {
        if (event.key === Qt.Key_1)
            unlockKey1Held = false
        else if (event.key === Qt.Key_3)
            unlockKey2Held = false
        if (!event.isAutoRepeat)
            event.accepted = true
    }

    // ---- the centre area and the action bar ----

    Item {
        id: centre
        objectName: "centre"
        // Not drawn under the warm-up screen, which covers the whole view.
        visible: warmupScreen.opacity < 1
        width: parent.width
        height: mainView.height - mainView.statusBarHeight

        Column {
            width: parent.width
            // Not drawn while an overlay covers it completely.
            visible: connectPonOverlay.opacity < 1 && disconnectOnuOverlay.opacity < 1
                     && !(mainView.shownOverlay && mainView.shownOverlay.opacity === 1)

            Rectangle {
                id: summaryRow
                objectName: "summaryRow"
                width: parent.width
                height: 20
                color: mainView.summaryColor
                Behavior on color { ColorAnimation { duration: 100 } }
                Row {
                    anchors.centerIn: parent
                    spacing: 6
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: mainView.summaryPicture !== ""
                        source: mainView.summaryPicture !== "" ? "qrc:/" + mainView.summaryPicture : ""
                    }
                    Text {
                        objectName: "summaryText"
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.StyledText
                        text: mainView.summaryText
                        color: StyleDefines.applicationTextInverted
                        font.pixelSize: StyleDefines.onScreenMessageTextFontSize
                    }
                }
            }

            Item {
                id: oltBand
                objectName: "oltRow"
                width: parent.width
                height: 42
                Item {
                    id: oltPart
                    visible: mainView.oltShown
                    width: parent.width - 80
                    height: parent.height
                    MouseArea {
                        anchors.fill: parent
                        onClicked: oltOverlay.show()
                    }
                    Text {
                        id: oltCaption
                        x: 16
                        width: 69
                        y: mainView.xgs ? 6 : (parent.height - height) / 2
                        text: qsTr("OLT")
                        color: StyleDefines.applicationCaption
                        font.pixelSize: StyleDefines.summaryScreenSubTextFontSize
                    }
                    Text {
                        id: ponIdLabel
                        objectName: "ponIdText"
                        x: oltCaption.x + oltCaption.width
                        width: 154
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 8
                        font.bold: true
                        font.pixelSize: StyleDefines.summaryScreenTextFontSize
                    }
                    Text {
                        id: oltTypeLabel
                        objectName: "oltTypeText"
                        // A PON-ID that fills its column keeps a gap to the type.
                        x: mainView.xgs ? oltCaption.x : ponIdLabel.x + ponIdLabel.width + 6
                        y: mainView.xgs ? oltCaption.y + oltCaption.height + 2 : (parent.height - height) / 2
                        textFormat: Text.PlainText
                        font.bold: true
                        font.pixelSize: StyleDefines.summaryScreenTextFontSize
                    }
                    Rectangle {
                        width: 300
                        height: 1
                        x: (oltBand.width - width) / 2
                        anchors.bottom: parent.bottom
                        color: StyleDefines.separatorLine
                    }
                }
                Item {
                    objectName: "xgsOdnClassButton"
                    visible: mainView.xgs
                    anchors.right: parent.right
                    width: 80
                    height: parent.height
                    ActionBarValue {
                        anchors.fill: parent
                        caption: qsTr("ODN CLASS")
                        value: setupcontainer.sensThrsOdnClas
                        auto: setupcontainer.sensThrsOdnClasSel === "Auto"
                        onClicked: odnClassMenu.open()
                    }
                }
            }

            Item {
                id: onuRow
                objectName: "onuRow"
                visible: mainView.onuShown
                width: parent.width
                height: visible ? (mainView.oltShown ? 42 : 78) : 0
                MouseArea {
                    anchors.fill: parent
                    onClicked: onuOverlay.show()
                }
                Text {
                    id: onuCaption
                    x: 16
                    width: 69
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("ONU/ONT")
                    color: StyleDefines.applicationCaption
                    font.pixelSize: StyleDefines.summaryScreenSubTextFontSize
                }
                Text {
                    id: serialLabel
                    objectName: "serialText"
                    x: onuCaption.x + onuCaption.width
                    width: 154
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 8
                    font.bold: true
                    font.pixelSize: StyleDefines.summaryScreenTextFontSize
                }
                Text {
                    id: onuStateLabel
                    objectName: "onuStateText"
                    x: serialLabel.x + serialLabel.width
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    font.bold: true
                    font.pixelSize: StyleDefines.summaryScreenTextFontSize
                }
                Rectangle {
                    width: 300
                    height: 1
                    x: (parent.width - width) / 2
                    anchors.bottom: parent.bottom
                    color: StyleDefines.separatorLine
                }
            }

            Item {
                id: tileRow
                objectName: "tileRow"
                width: parent.width
                height: mainView.oltShown ? 66 : mainView.onuShown ? 72 : 108
                readonly property real tileWidth: mainView.tileCount > 0 ? 300 / mainView.tileCount : 0
                Row {
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    SummaryComponent {
                        id: upstreamTile
                        objectName: "upstreamTile"
                        onClicked: powWlen1Overlay.show()
                        visible: setupcontainer.featPowWlen1Enab && !mainView.xgs
                        width: visible ? tileRow.tileWidth : 0
                        height: 48
                        captionText: qsTr("U/S") + " " + setupcontainer.wlen1 + " " + qsTr("nm")
                    }
                    TileSeparator { visible: downstreamTile.visible && upstreamTile.visible }
                    SummaryComponent {
                        id: downstreamTile
                        objectName: "downstreamTile"
                        onClicked: powWlen2Overlay.show()
                        visible: setupcontainer.featPowWlen2Enab
                        width: visible ? tileRow.tileWidth : 0
                        height: 48
                        emptyField: mainView.xgs && mainView.ponType === "XGS-PON"
                        captionText: qsTr("D/S") + " " + setupcontainer.wlen2 + " " + qsTr("nm")
                    }
                    TileSeparator { visible: wavelength3Tile.visible && (upstreamTile.visible || downstreamTile.visible) }
                    SummaryComponent {
                        id: wavelength3Tile
                        objectName: "wavelength3Tile"
                        elideCaption: false
                        onClicked: powWlen3Overlay.show()
                        visible: setupcontainer.featPowWlen3Enab
                        width: visible ? tileRow.tileWidth : 0
                        height: 48
                        emptyField: mainView.xgs && mainView.ponType === "G-PON"
                        captionText: mainView.xgs ? qsTr("D/S") + " " + setupcontainer.wlen3 + " " + qsTr("nm")
                                              : "Video " + setupcontainer.wlen3 + " nm"
                    }
                    TileSeparator { visible: xgsUpstreamTile.visible }
                    SummaryComponent {
                        id: xgsUpstreamTile
                        objectName: "xgsUpstreamTile"
                        onClicked: powWlen1Overlay.show()
                        visible: setupcontainer.featPowWlen1Enab && mainView.xgs
                        width: visible ? tileRow.tileWidth : 0
                        height: 48
                        emptyField: mainView.ponType === "G+XGS-PON"
                        captionText: qsTr("U/S") + " " + setupcontainer.wlen1 + " " + qsTr("nm")
                    }
                    TileSeparator { visible: lossTile.visible && tileRow.tileWidth < 300 }
                    SummaryComponent {
                        id: lossTile
                        objectName: "lossTile"
                        onClicked: ilOverlay.show()
                        visible: setupcontainer.featDataGponOltTolDetEnab
                        width: visible ? tileRow.tileWidth : 0
                        height: 48
                        captionText: mainView.xgs ? qsTr("Loss") + " " + setupcontainer.wlen2 + " " + qsTr("nm") : qsTr("ODN Loss")
                    }
                }
            }
        }

        // detail and message overlays over the rows, between the status bar and the action bar
        Item {
            id: overlayArea
            width: parent.width
            height: parent.height - actionBar.height - 1
            OnuDetailOverlayView { id: onuOverlay; anchors.fill: parent }
            OltDetailOverlayView { id: oltOverlay; anchors.fill: parent }
            PowWlen1DetailOverlayView { id: powWlen1Overlay; anchors.fill: parent }
            PowWlen2DetailOverlayView { id: powWlen2Overlay; anchors.fill: parent }
            PowWlen3DetailOverlayView { id: powWlen3Overlay; anchors.fill: parent }
            IlWlen2DetailOverlayView { id: ilOverlay; anchors.fill: parent }
            ConnectPonOverlayView {
                id: connectPonOverlay
                anchors.fill: parent
                shown: setupcontainer.fsmCurrStat === "APP_STATE_FSM_NO_INPUT_SIGNAL_STATE"
            }
            DisconnectOnuOverlayView {
                id: disconnectOnuOverlay
                anchors.fill: parent
                shown: setupcontainer.fsmCurrStat === "APP_STATE_FSM_DISCONNECT_ONU_STATE"
            }
        }

        // action bar; while the soft keys show (they offer the same choices) it gives way to them
        Rectangle {
            visible: actionBar.visible
            anchors.bottom: actionBar.top
            width: parent.width
            height: 1
            color: StyleDefines.actionBarSeparationLine
        }
        Rectangle {
            id: actionBar
            objectName: "actionBar"
            visible: mainView.disableOnScreenMenuProperty
            anchors.bottom: parent.bottom
            width: parent.width
            height: 42
            color: StyleDefines.actionBarBackground
            Rectangle {
                x: 160
                width: 1
                height: parent.height
                color: StyleDefines.actionBarSeparationLine
            }
            ActionBarValue {
                objectName: "leftButton"
                x: 20
                width: 120
                height: parent.height
                caption: mainView.xgs ? qsTr("PON Type") : qsTr("ODN CLASS")
                value: mainView.xgs ? mainView.ponType : setupcontainer.sensThrsOdnClas
                auto: !mainView.xgs && setupcontainer.sensThrsOdnClasSel === "Auto"
                onClicked: mainView.xgs ? ponTypeMenu.open() : odnClassMenu.open()
            }
            ActionBarValue {
                objectName: "locationButton"
                x: 180
                width: 120
                height: parent.height
                caption: qsTr("LOCATION")
                value: setupcontainer.sensThrsLctn
                onClicked: locationMenu.open()
            }
        }
    }

    // ---- menus ----

    property list<QtObject> settingsEntries: [
        SelectionElement { selectionName: qsTr("Locations / Thresholds"); buttonType: "more"; icon: "icon_test-location-edit_24x24.png" },
        SelectionElement { selectionName: qsTr("PASS / FAIL Settings"); buttonType: "more"; icon: "icon_pass-fail-settings_24x24.png" },
        SelectionElement {
            selectionName: qsTr("ONU/ONT Ser. Numb. Format"); buttonType: "enum"; icon: "icon_format_24x24.png"
            value: setupcontainer.dataGponPcbdOnuSerNumbFrmt
        },
        SelectionElement {
            selectionName: qsTr("PON-ID Format"); buttonType: "enum"; icon: "icon_format_24x24.png"
            value: setupcontainer.dataGponPcbdPonIdFrmt; visible: setupcontainer.featDataGponOltIdDetEnab
        },
        SelectionElement { selectionName: qsTr("Measurement Data"); buttonType: "more"; icon: "icon_data-storage_24x24.png" },
        SelectionElement { selectionName: qsTr("Info"); buttonType: "more"; icon: "icon_info_24x24.png" },
        SelectionElement {
            selectionName: qsTr("Export Debug Data"); buttonType: "more"; icon: "icon_export-file_24x24.png"
            disabled: setupcontainer.usbMemAvailable === 0
        }
    ]

    function moreMenuSelectionClickedHandler(index, selectionName) {
        switch (index) {
        case 0: previousMenu = moreMenuView; switchSubView(4); break
        case 1: previousMenu = moreMenuView; passFailMenu.open(); break
        case 2: previousMenu = moreMenuView; serialFormatMenu.open(); break
        case 3: previousMenu = moreMenuView; ponIdFormatMenu.open(); break
        case 4: previousMenu = moreMenuView; switchSubView(0); break
        case 5: infoMenu.open(); break
        case 6: actioncontainer.exportDebugData(); break
        }
    }

    OnScreenListMenu {
        id: odnClassMenu
        objectName: "odnClassMenu"
        parent: mainView
        mainWindowPointer: mainView.mainWindowPointer
        titleText: mainView.product + mainView.separator + qsTr("Set an ODN class")
        selectionModel: setupcontainer.odnClassNamesListModel
        selectedValue: setupcontainer.sensThrsOdnClasSel
        function selectionClickedHandler(index, selectionName) {
            var entry = selectionModel[index]
            if (entry)
                setupcontainer.sensThrsOdnClasSel = entry.value
        }
    }
    OnScreenListMenu {
        id: locationMenu
        objectName: "locationMenu"
        parent: mainView
        mainWindowPointer: mainView.mainWindowPointer
        titleText: mainView.product + mainView.separator + qsTr("Set a test location")
        selectionModel: setupcontainer.locationNamesListModel
        selectedValue: setupcontainer.sensThrsLctn
        function selectionClickedHandler(index, selectionName) {
            var entry = selectionModel[index]
            if (entry)
                setupcontainer.sensThrsLctn = entry.value
        }
    }
    OnScreenListMenu {
        id: passFailMenu
        objectName: "passFailMenu"
        parent: mainView
        mainWindowPointer: mainView.mainWindowPointer
        titleText: mainView.product + mainView.separator + qsTr("Pass/Fail Settings")
        previousMenu: mainView.moreMenuView
        readonly property var settings: ["sensPowWlen1EvalEnab", "sensPowWlen2EvalEnab", "sensPowWlen3EvalEnab",
                                         "sensIlWlen2EvalEnab", "sensDataGponOltTypeEvalEnab",
                                         "sensDataGponOnuStatEvalEnab", "sensDataGponOnuTypeEvalEnab"]
        selectionModel: entries
        property list<QtObject> entries: [
            SelectionElement {
                selectionName: mainView.xgs ? qsTr("G-/XGS-PON U/S Power") : qsTr("G-PON U/S Power"); buttonType: "bool"
                visible: setupcontainer.featPowWlen1Enab; checked: setupcontainer.sensPowWlen1EvalEnab
            },
            SelectionElement {
                selectionName: qsTr("G-PON D/S Power"); buttonType: "bool"
                visible: setupcontainer.featPowWlen2Enab; checked: setupcontainer.sensPowWlen2EvalEnab
            },
            SelectionElement {
                selectionName: mainView.xgs ? qsTr("XGS-PON D/S Power") : qsTr("RF Video Power"); buttonType: "bool"
                visible: setupcontainer.featPowWlen3Enab; checked: setupcontainer.sensPowWlen3EvalEnab
            },
            SelectionElement {
                selectionName: qsTr("ODN Insertion Loss"); buttonType: "bool"
                visible: setupcontainer.featDataGponOltTolDetEnab; checked: setupcontainer.sensIlWlen2EvalEnab
            },
            SelectionElement {
                selectionName: qsTr("G-PON OLT Type"); buttonType: "bool"
                visible: setupcontainer.featDataGponOltTypeDetEnab; checked: setupcontainer.sensDataGponOltTypeEvalEnab
            },
            SelectionElement {
                selectionName: qsTr("G-PON ONU/ONT Activation"); buttonType: "bool"
                visible: setupcontainer.featDataGponOnuStatDetEnab; checked: setupcontainer.sensDataGponOnuStatEvalEnab
            },
            SelectionElement {
                selectionName: qsTr("G-PON ONU/ONT Type"); buttonType: "bool"
                visible: setupcontainer.featDataGponOnuTypeDetEnab; checked: setupcontainer.sensDataGponOnuTypeEvalEnab
            }
        ]
        function selectionClickedHandler(index, selectionName) {
            var name = settings[index]
            if (name)
                setupcontainer[name] = !setupcontainer[name]
        }
    }
    OnScreenListMenu {
        id: serialFormatMenu
        objectName: "serialFormatMenu"
        parent: mainView
        mainWindowPointer: mainView.mainWindowPointer
        titleText: mainView.product + mainView.separator + qsTr("ONU/ONT Serial Number Format")
        previousMenu: mainView.moreMenuView
        selectedValue: setupcontainer.dataGponPcbdOnuSerNumbFrmt
        selectionModel: entries
        property list<QtObject> entries: [
            SelectionElement { selectionName: qsTr("8-Byte Hexadecimal"); buttonType: "enumEntry"; value: "8H" },
            SelectionElement { selectionName: qsTr("4-Byte ASCII, 4-Byte Hexadecimal"); buttonType: "enumEntry"; value: "4A-4H" }
        ]
        function selectionClickedHandler(index, selectionName) {
            setupcontainer.dataGponPcbdOnuSerNumbFrmt = selectionModel[index].value
        }
    }
    OnScreenListMenu {
        id: ponIdFormatMenu
        objectName: "ponIdFormatMenu"
        parent: mainView
        mainWindowPointer: mainView.mainWindowPointer
        titleText: mainView.product + mainView.separator + qsTr("PON ID Format")
        previousMenu: mainView.moreMenuView
        selectedValue: setupcontainer.dataGponPcbdPonIdFrmt
        selectionModel: entries
        property list<QtObject> entries: [
            SelectionElement { selectionName: qsTr("7-Byte ASCII"); buttonType: "enumEntry"; value: "7A" },
            SelectionElement { selectionName: qsTr("7-Byte Hexadecimal"); buttonType: "enumEntry"; value: "7H" }
        ]
        function selectionClickedHandler(index, selectionName) {
            setupcontainer.dataGponPcbdPonIdFrmt = selectionModel[index].value
        }
    }
    OnScreenListMenu {
        id: infoMenu
        objectName: "infoMenu"
        parent: mainView
        mainWindowPointer: mainView.mainWindowPointer
        titleText: mainView.product + mainView.separator + qsTr("Info")
        previousMenu: mainView.moreMenuView
        selectionModel: entries
        property list<QtObject> entries: [
            SelectionElement { selectionName: qsTr("Demo Screens"); buttonType: "more"; icon: "icon_demo_24x24.png" }
        ]
        function selectionClickedHandler(index, selectionName) {
            mainView.previousMenu = infoMenu
            mainView.switchSubView(6)
        }
    }
    OnScreenListMenu {
        id: ponTypeMenu
        objectName: "ponTypeMenu"
        parent: mainView
        mainWindowPointer: mainView.mainWindowPointer
        titleText: mainView.product + mainView.separator + qsTr("Select the PON Type")
        selectedValue: mainView.ponType
        selectionModel: entries
        property list<QtObject> entries: [
            SelectionElement { selectionName: qsTr("G-PON 1490nm + 1310nm"); buttonType: "enumEntry"; value: "G-PON" },
            SelectionElement { selectionName: qsTr("XGS-PON 1577nm + 1270nm"); buttonType: "enumEntry"; value: "XGS-PON" },
            SelectionElement { selectionName: qsTr("G-PON 1490nm + XGS-PON 1577nm"); buttonType: "enumEntry"; value: "G+XGS-PON" }
        ]
        function selectionClickedHandler(index, selectionName) {
            setupcontainer.measModePonType = selectionModel[index].value
        }
    }

    OnScreenListMenu {
        id: viewDetailsMenu
        objectName: "viewDetailsMenu"
        parent: mainView
        mainWindowPointer: mainView.mainWindowPointer
        titleText: mainView.product + mainView.separator + qsTr("Select a view")
        readonly property bool oltAny: setupcontainer.featDataGponOltIdDetEnab || setupcontainer.featDataGponOltOdnClasDetEnab
                                       || setupcontainer.featDataGponOltStatDetEnab || setupcontainer.featDataGponOltTolDetEnab
                                       || setupcontainer.featDataGponOltTypeDetEnab
        readonly property bool onuAny: setupcontainer.featDataGponOnuActDetEnab || setupcontainer.featDataGponOnuIdDetEnab
                                       || setupcontainer.featDataGponOnuStatDetEnab || setupcontainer.featDataGponOnuTypeDetEnab
        selectionModel: entries
        property list<QtObject> entries: [
            SelectionElement { selectionName: qsTr("Summary View") },
            SelectionElement { selectionName: qsTr("OLT Details"); visible: viewDetailsMenu.oltAny },
            SelectionElement { selectionName: qsTr("ONU/ONT Details"); visible: setupcontainer.featPowWlen1Enab && viewDetailsMenu.onuAny },
            SelectionElement {
                selectionName: mainView.xgs ? qsTr("G-/XGS-PON U/S Power Details") : qsTr("G-PON U/S Power Details")
                visible: setupcontainer.featPowWlen1Enab && !(mainView.xgs && mainView.ponType === "G+XGS-PON")
            },
            SelectionElement {
                selectionName: qsTr("G-PON D/S Power Details")
                visible: setupcontainer.featPowWlen2Enab && !(mainView.xgs && mainView.ponType === "XGS-PON")
            },
            SelectionElement {
                selectionName: mainView.xgs ? qsTr("XGS-PON D/S Power Details") : qsTr("RF Video Power Details")
                visible: setupcontainer.featPowWlen3Enab && !(mainView.xgs && mainView.ponType === "G-PON")
            },
            SelectionElement { selectionName: qsTr("ODN Insertion Loss Details"); visible: setupcontainer.featDataGponOltTolDetEnab }
        ]
        function selectionClickedHandler(index, selectionName) {
            mainView.showOnly([null, oltOverlay, onuOverlay, powWlen1Overlay, powWlen2Overlay, powWlen3Overlay, ilOverlay][index])
        }
    }

    // ---- screens over the whole view ----

    DevelopmentModeInfoScreen {
        parent: mainView
        anchors.fill: parent
        z: GlobalDefines.applicatonPurposeLayer
    }
    WarmupInfoScreen {
        id: warmupScreen
        parent: mainView
        anchors.fill: parent
        z: GlobalDefines.applicatonPurposeLayer + 1
    }

    // ---- lock screen while the instrument is operated remotely ----

    Rectangle {
        id: lockScreen
        objectName: "lockScreen"
        parent: mainView
        anchors.fill: parent
        z: GlobalDefines.dialogLayer + 1
        visible: mainView.locked
        color: "black"
        MouseArea { anchors.fill: parent }
        Column {
            x: 5
            y: 20
            width: parent.width - 10
            spacing: 20
            Text {
                width: parent.width
                wrapMode: Text.WordWrap
                color: "white"
                font.pointSize: 14
                text: "Bitte bedienen Sie die Fullspan Applikation mit der KELT-FTTH App."
            }
            Text {
                width: parent.width
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                color: "white"
                text: !setupcontainer.wifiDeviceAvailable ? "Bitte Wifi Dongle einstecken"
                    : !setupcontainer.enableWifi ? "Bitte Wifi einschalten unter\nHome->Settings->Wifi"
                    : setupcontainer.wifiMode !== "AP" ? "Bitte den Wifi Modus auf Access Point umschalten unter\nHome->Settings->Wifi"
                    : "SSID: " + setupcontainer.ssidWifiAp
            }
        }
        Text {
            objectName: "lockIp"
            x: 5
            y: 130
            textFormat: Text.PlainText
            color: "white"
            text: "IP: " + setupcontainer.wifiIP
        }
    }
}
