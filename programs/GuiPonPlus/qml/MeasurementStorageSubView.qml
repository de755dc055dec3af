import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines
import "StyleDefines.js" as StyleDefines

// The results stored in the current project as a table: check box and fiber ID always, the
// verdict, ONU serial number, PON-ID, ODN class, location and time stamp as the six column
// settings say; the whole table flicks sideways. Button 1 opens the detail view of the current row.
MeasDataView {
    id: storageView
    objectName: "storageTableView"
    showNameList: false
    color: StyleDefines.applicationBackground
    // The table is light: the frame's menu arrow is drawn dark.
    darkBg: false

    property int columnWidthSelection: 30
    property int columnWidthFiberId: 120
    property int columnWidthThrsEval: 60
    property int columnWidthDataGponPcbdOnuSerNumb: 200
    property int columnWidthDataGponPcbdPonId: 200
    property int columnWidthSensThrsOdnClas: 90
    property int columnWidthSensThrsLctn: 90
    property int columnWidthTimestamp: 200

    property var tableRows: setupcontainer.storageModel
    readonly property var columns: [
        { header: "", role: "", width: columnWidthSelection, shown: true },
        { header: qsTr("Fiber ID"), role: "fiberID", width: columnWidthFiberId, shown: true },
        { header: qsTr("P/F"), role: "thrsEval", width: columnWidthThrsEval, shown: setupcontainer.guiShowStorThrsEval },
        { header: qsTr("ONU-SN"), role: "dataGponPcbdOnuSerNumb", width: columnWidthDataGponPcbdOnuSerNumb,
          shown: setupcontainer.guiShowStorDataGponPcbdOnuSerNumb },
        { header: qsTr("PON-ID"), role: "dataGponPcbdPonId", width: columnWidthDataGponPcbdPonId,
          shown: setupcontainer.guiShowStorDataGponPcbdPonId },
        { header: qsTr("ODN Class"), role: "sensThrsOdnClas", width: columnWidthSensThrsOdnClas,
          shown: setupcontainer.guiShowStorDataGponPcbdOdnClas },
        { header: qsTr("Location"), role: "sensThrsLctn", width: columnWidthSensThrsLctn, shown: setupcontainer.guiShowStorSensThrsLctn },
        { header: qsTr("Timestamp"), role: "timestamp", width: columnWidthTimestamp, shown: setupcontainer.guiShowStorTime }
    ]
    readonly property real tableWidth: {
        var sum = 10
        for (var i = 0; i < columns.length; ++i)
            sum += columns[i].shown ? columns[i].width + 4 : 0
        return sum
    }
    property alias horizontalScroller: sideways
    // A column switched on in "Shown Columns" is brought into view (Left and Right are this
    // view's own): each column's share of the table, its spacing and the left margin with it.
    sidewaysFlickable: sideways
    sidewaysColumnWidths: {
        var widths = []
        for (var i = 0; i < columns.length; ++i)
            widths.push(columns[i].shown ? columns[i].width + 4 + (i === 0 ? 10 : 0) : 0)
        return widths
    }

    button1Text: qsTr("VIEW\nDETAILS")
    button1Icon: "icon_view_24x24.png"
    button1Disabled: tableRows.length === 0
    button2Text: qsTr("SELECT\nALL")
    button2Icon: "icon_select_24x24.png"
    button3Text: qsTr("DESELECT\nALL")
    button3Icon: "icon_deselect_24x24.png"
    button4Text: qsTr("DELETE\nSELECTED")
    button4Icon: "icon_trash-not-undoable-full_24x24.png"
    button4Disabled: false
    button5Text: qsTr("MORE")
    button5Icon: "icon_more_24x24.png"
    button6Text: ""
    onButton5Click: openMoreMenu()

    Connections {
        target: setupcontainer
        function onStorageModelChanged() {
            storageView.tableRows = setupcontainer.storageModel
        }
    }
    onTableRowsChanged: {
        if (tableRows.length > 0 && (currentRow < 0 || currentRow >= tableRows.length))
            currentRow = 0
        syncSelected()
    }
    onSelectedMeasurementModelIndexesChanged: syncSelected()
    onCurrentRowChanged: if (table.currentIndex !== currentRow) table.currentIndex = currentRow

    // The rows' own marks follow the view's selection.
    function syncSelected() {
        for (var i = 0; i < tableRows.length; ++i)
            tableRows[i].selected = selectedMeasurementModelIndexes.indexOf(i) >= 0
    }

    function showMeasurements() {
        if (tableRows.length > 0)
            detailView.open()
    }
    function showHideMenu() {
        hideMenu.open()
    }
    function rowTouched(i) {
        if (i === currentRow)
            toggleSelection(i)
        else
            currentRow = i
    }

    function keyPressed_(event) {
        var count = tableRows.length
        switch (event.key) {
        case Qt.Key_B: case Qt.Key_Back:
            switchBack()
            return true
        case Qt.Key_Up: case Qt.Key_8:
            if (count > 0 && !event.isAutoRepeat)
                currentRow = currentRow <= 0 ? count - 1 : currentRow - 1
            else if (count > 0)
                currentRow = Math.max(0, currentRow - 1)
            return true
        case Qt.Key_Down: case Qt.Key_2:
            if (count > 0 && !event.isAutoRepeat)
                currentRow = currentRow >= count - 1 ? 0 : currentRow + 1
            else if (count > 0)
                currentRow = Math.min(count - 1, currentRow + 1)
            return true
        case Qt.Key_Return: case Qt.Key_Enter:
            if (count > 0)
                toggleSelection(currentRow)
            return true
        case Qt.Key_Left: case Qt.Key_4:
            sideways.contentX = Math.max(0, sideways.contentX - 50)
            return true
        case Qt.Key_Right: case Qt.Key_6:
            sideways.contentX = Math.max(0, Math.min(sideways.contentWidth - sideways.width, sideways.contentX + 50))
            return true
        case Qt.Key_S: case Qt.Key_F5:
            return true
        }
        return false
    }

    function cellText(row, role) {
        var value = row ? row[role] : undefined
        return value === undefined || value === null ? "" : String(value)
    }

    Flickable {
        id: sideways
        objectName: "storageFlick"
        anchors.fill: parent
        contentWidth: Math.max(width, storageView.tableWidth)
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // Not drawn under the detail view, which covers it.
        visible: detailView.status !== "open"

        Rectangle {
            id: headerRow
            width: sideways.contentWidth
            height: 22
            color: StyleDefines.listHeaderBackground
            Row {
                x: 10
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 3
                spacing: 4
                Repeater {
                    model: storageView.columns
                    Item {
                        visible: modelData.shown
                        width: visible ? modelData.width : 0
                        height: 16
                        Image {
                            visible: index === 0
                            anchors.centerIn: parent
                            source: "qrc:/PICTURES/pictures/pic_checkmark_inverted_11x9.png"
                        }
                        Text {
                            objectName: "columnHeader"
                            visible: index > 0
                            anchors.fill: parent
                            verticalAlignment: Text.AlignBottom
                            elide: Text.ElideRight
                            text: modelData.header
                            color: StyleDefines.listHeaderText
                            font.pixelSize: 12
                        }
                    }
                }
            }
        }
        Rectangle {
            anchors.top: headerRow.bottom
            anchors.bottom: parent.bottom
            width: sideways.contentWidth
            color: StyleDefines.applicationBackground
        }
        ListView {
            id: table
            objectName: "storageTableList"
            anchors.top: headerRow.bottom
            anchors.bottom: parent.bottom
            anchors.bottomMargin: horizontalStrip.visible ? horizontalStrip.height : 0
            width: sideways.contentWidth
            clip: true
            spacing: 1
            boundsBehavior: Flickable.StopAtBounds
            pressDelay: GlobalDefines.pressDelay
            model: storageView.tableRows
            currentIndex: storageView.currentRow
            // The detail view steps the list itself: the table's current row follows.
            onCurrentIndexChanged: storageView.currentRow = currentIndex
            property bool listHighlighted: true
            delegate: Rectangle {
                id: rowItem
                objectName: "storageRow"
                readonly property var entry: modelData
                readonly property bool current: index === storageView.currentRow
                width: table.width
                height: 48
                color: current ? StyleDefines.listElementBackgroundHighlighted : StyleDefines.listElementBackground
                Rectangle {
                    width: 6
                    height: parent.height
                    color: rowItem.current ? StyleDefines.listElementHighlightIndicatorHighlighted
                                           : StyleDefines.listElementHighlightIndicator
                }
                Row {
                    x: 10
                    height: parent.height
                    spacing: 4
                    Repeater {
                        model: storageView.columns
                        Item {
                            visible: modelData.shown
                            width: visible ? modelData.width : 0
                            height: rowItem.height
                            Image {
                                visible: index === 0
                                anchors.centerIn: parent
                                source: "qrc:/PICTURES/pictures/pic_checkbox-" + (rowItem.entry.selected ? "checked" : "unchecked")
                                        + (rowItem.current ? "_focused" : "_normal") + "_18x18.png"
                            }
                            Text {
                                objectName: "storageCell"
                                visible: index > 0
                                anchors.fill: parent
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                                readonly property string value: storageView.cellText(rowItem.entry, modelData.role)
                                readonly property bool verdict: modelData.role === "thrsEval"
                                text: verdict ? value.toUpperCase() : value
                                font.pixelSize: StyleDefines.listTextFontSize
                                font.bold: rowItem.current
                                color: !verdict ? (rowItem.current ? StyleDefines.listElementTextHighlighted : StyleDefines.listElementText)
                                     : value === resultcontainer.resultInvalid ? StyleDefines.listElementText
                                     : value === resultcontainer.resultPass ? StyleDefines.applicationTextGreen
                                     : StyleDefines.applicationTextRed
                            }
                        }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: storageView.rowTouched(index)
                }
            }
        }
        Rectangle {
            objectName: "emptyTableOverlay"
            anchors.top: headerRow.bottom
            anchors.bottom: parent.bottom
            x: sideways.contentX
            width: sideways.width
            color: StyleDefines.applicationBackground
            visible: !storageView.tableRows || storageView.tableRows.length === 0
            Image {
                id: emptyPicture
                y: 44
                anchors.horizontalCenter: parent.horizontalCenter
                source: "qrc:/ICONS/icons/icons-purple-medium/icon_data-storage_24x24.png"
            }
            Column {
                anchors.top: emptyPicture.bottom
                anchors.topMargin: 10
                width: parent.width
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: qsTr("No stored test results.")
                    color: StyleDefines.applicationText
                    font.pixelSize: StyleDefines.emptyListTextFontSize
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: qsTr("Please save some test results first.")
                    color: StyleDefines.applicationTextLight
                    font.pixelSize: StyleDefines.emptyListSubTextFontSize
                }
            }
        }
    }
    Rectangle {
        objectName: "verticalScrollStrip"
        anchors.right: parent.right
        y: 22
        width: 5
        height: parent.height - 22
        color: StyleDefines.scrollBarBackgroundColor
        opacity: table.contentHeight > table.height ? 0.8 : 0
        ScrollBar { flickable: table; anchors.fill: parent }
    }
    Rectangle {
        id: horizontalStrip
        objectName: "horizontalScrollStrip"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 5
        color: StyleDefines.scrollBarBackgroundColor
        visible: storageView.tableWidth >= sideways.width
        ScrollBar { flickable: sideways; vertical: false; anchors.fill: parent }
    }

    // ---- the shown columns ----

    property list<QtObject> hideEntries: [
        SelectionElement { selectionName: qsTr("ODN CLASS"); buttonType: "bool"; checked: setupcontainer.guiShowStorDataGponPcbdOdnClas },
        SelectionElement { selectionName: qsTr("ONU/ONT SERIAL NUMBER"); buttonType: "bool"; checked: setupcontainer.guiShowStorDataGponPcbdOnuSerNumb },
        SelectionElement { selectionName: qsTr("PON ID"); buttonType: "bool"; checked: setupcontainer.guiShowStorDataGponPcbdPonId },
        SelectionElement { selectionName: qsTr("PASS/FAIL RESULT"); buttonType: "bool"; checked: setupcontainer.guiShowStorThrsEval },
        SelectionElement { selectionName: qsTr("LOCATION"); buttonType: "bool"; checked: setupcontainer.guiShowStorSensThrsLctn },
        SelectionElement { selectionName: qsTr("TIMESTAMP"); buttonType: "bool"; checked: setupcontainer.guiShowStorTime }
    ]
    OnScreenListMenu {
        id: hideMenu
        objectName: "hideMenu"
        name: "hideMenu"
        parent: storageView
        mainWindowPointer: storageView.mainWindowPointer
        titleText: qsTr("Shown Columns")
        selectionModel: storageView.hideEntries
        previousMenu: storageView.moreMenuView
        readonly property var settings: ["guiShowStorDataGponPcbdOdnClas", "guiShowStorDataGponPcbdOnuSerNumb",
                                         "guiShowStorDataGponPcbdPonId", "guiShowStorThrsEval",
                                         "guiShowStorSensThrsLctn", "guiShowStorTime"]
        function selectionClickedHandler(index, selectionName) {
            var name = settings[index]
            if (name === undefined) {
                console.log("Unknown index in show/hide menu " + index)
                return
            }
            storageView.toggleColumnSetting(name)
        }
    }

    MeasurementStorageDetailView {
        id: detailView
        mainWindowPointer: storageView.mainWindowPointer
        masterListView: table
    }
}
