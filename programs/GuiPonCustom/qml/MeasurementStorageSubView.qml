import QtQuick 2.12
import "BuildDefines.js" as BuildDefines

// The results stored in the current project as a table: fiber ID, wavelength, power, verdict,
// the threshold set's descriptors and thresholds, time stamp. The optional columns are chosen in
// the "Shown Columns" menu; the framework's buttons select, show and delete rows.
MeasDataView {
    id: storageView
    objectName: "measurementStorageSubView"
    showNameList: false // the table below shows the results
    sidewaysFlickable: horizontal // Left and Right move the table a column at a time
    sidewaysColumnWidths: columnWidths

    // [header, width, row property, hide flag ("" for a column that is always shown)]
    readonly property var columnTable: [
        ["", 30, "", ""],
        [qsTr("Fiber ID"), 150, "fiberID", ""],
        ["\u03bb\n" + qsTr("[nm]"), 80, "wlen", "storageHideWlen"],
        [qsTr("Pow\n[dBm]"), 80, "powerDbm", "storageHideDbm"],
        [qsTr("Pass/\nFail"), 80, "passStat", "storageHideThrsEval"],
        [qsTr("PON\nType"), 80, "ponType", ""],
        [qsTr("Location"), 80, "location", ""],
        [qsTr("Splitter\nType"), 80, "splitterType", ""],
        [qsTr("Threshold [dBm]\nOver<->Pass"), 180, "thrsOver", "storageHideThrsOver"],
        [qsTr("Threshold [dBm]\nPass<->Warn"), 180, "thrsPass", "storageHideThrsPass"],
        [qsTr("Threshold[dBm]\nWarn<->Fail"), 180, "thrsWarn", "storageHideThrsWarn"],
        [qsTr("Timestamp"), 250, "timeStamp", "storageHideTime"]
    ]
    // The hide flags, read once per change of any of them.
    readonly property var hidden: ({
        storageHideWlen: setupcontainer.storageHideWlen,
        storageHideDbm: setupcontainer.storageHideDbm,
        storageHideThrsEval: setupcontainer.storageHideThrsEval,
        storageHideThrsOver: setupcontainer.storageHideThrsOver,
        storageHideThrsPass: setupcontainer.storageHideThrsPass,
        storageHideThrsWarn: setupcontainer.storageHideThrsWarn,
        storageHideTime: setupcontainer.storageHideTime
    })
    readonly property var columnWidths: {
        var widths = []
        for (var i = 0; i < columnTable.length; ++i)
            widths.push(columnTable[i][3] !== "" && hidden[columnTable[i][3]] ? 0 : columnTable[i][1])
        return widths
    }
    readonly property real tableWidth: {
        var sum = 0
        for (var i = 0; i < columnWidths.length; ++i)
            sum += columnWidths[i]
        return sum
    }
    // [menu text, hide flag]
    readonly property var shownColumns: [
        ["\u03bb " + qsTr("[nm]"), "storageHideWlen"], [qsTr("Pow [dBm]"), "storageHideDbm"],
        [qsTr("Pass/Fail"), "storageHideThrsEval"], [qsTr("Threshold [dBm] Over<->Pass"), "storageHideThrsOver"],
        [qsTr("Threshold [dBm] Pass<->Warn"), "storageHideThrsPass"],
        [qsTr("Threshold [dBm] Warn<->Fail"), "storageHideThrsWarn"], [qsTr("TimeStamp"), "storageHideTime"]
    ]
    readonly property var shownColumnsModel: {
        var entries = []
        for (var i = 0; i < shownColumns.length; ++i)
            entries.push({ selectionName: shownColumns[i][0], buttonType: "bool",
                           checked: !hidden[shownColumns[i][1]] })
        return entries
    }

    function showHideMenu() {
        columnMenu.previousMenu = moreMenuView
        columnMenu.open()
    }

    function showMeasurements() {
        if (rows.length === 0)
            return
        var indexes = getSelectedMeasurementModelIndexes()
        if (indexes.length === 0)
            indexes = [currentRow]
        detailDialog.selectedMeasurementModelIndexes = indexes
        detailDialog.index = 0
        detailDialog.open()
    }

    // The selection mark of each row follows the framework's list of selected rows.
    onSelectedMeasurementModelIndexesChanged: markSelectedRows()
    onRowsChanged: {
        if (rows.length > 0 && (currentRow < 0 || currentRow >= rows.length))
            currentRow = 0
        markSelectedRows()
        if (rows.length > 0)
            table.positionViewAtIndex(currentRow, ListView.Contain)
    }
    function markSelectedRows() {
        for (var i = 0; i < rows.length; ++i)
            rows[i].selected = selectedMeasurementModelIndexes.indexOf(i) >= 0
    }

    function passColor(text) {
        return text === "PASS" ? "green" : text === "WARN" ? "#CCCC00" : "red"
    }

    Rectangle {
        id: tableArea
        anchors.fill: parent
        z: 1
        color: "black"

        Flickable {
            id: horizontal
            anchors.fill: parent
            anchors.bottomMargin: 6
            contentWidth: Math.max(width, storageView.tableWidth)
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            clip: true

            Row {
                id: header
                height: 45
                Repeater {
                    model: storageView.columnTable
                    Rectangle {
                        width: storageView.columnWidths[index]
                        height: 45
                        color: "black"
                        clip: true
                        Rectangle { width: 1; height: parent.height; color: "gray"; visible: index > 0 }
                        Image {
                            visible: index === 0
                            anchors.centerIn: parent
                            source: BuildDefines.checkmarkWhite
                        }
                        Text {
                            anchors.fill: parent
                            anchors.leftMargin: index === 1 ? 10 : 2
                            horizontalAlignment: index === 1 ? Text.AlignLeft : Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: modelData[0]
                            color: "white"
                            font.pixelSize: index === 1 ? 18 : 12
                        }
                    }
                }
            }

            ListView {
                id: table
                objectName: "storageTable"
                anchors.top: header.bottom
                anchors.bottom: parent.bottom
                width: storageView.tableWidth
                clip: true
                model: storageView.rows
                currentIndex: storageView.currentRow
                delegate: Rectangle {
                    id: rowItem
                    readonly property bool highlightedRow: index === storageView.currentRow
                    readonly property color textColor: highlightedRow || rowMouse.pressed ? "black" : "white"
                    width: storageView.tableWidth
                    height: 40
                    color: highlightedRow || rowMouse.pressed ? "#C8D6E5" : "#303c48"
                    border.color: "#202020"
                    Row {
                        anchors.fill: parent
                        Repeater {
                            model: storageView.columnTable
                            Item {
                                width: storageView.columnWidths[index]
                                height: rowItem.height
                                clip: true
                                Image {
                                    visible: index === 0
                                    anchors.centerIn: parent
                                    source: rowItem.highlightedRow ? BuildDefines.checkmarkBlack : BuildDefines.checkmarkWhite
                                    opacity: rowItem.rowObject && rowItem.rowObject.selected ? 1
                                             : rowItem.highlightedRow && !storageView.selectionInList ? 0.5 : 0
                                }
                                Text {
                                    visible: index > 0
                                    anchors.fill: parent
                                    anchors.leftMargin: index === 1 ? 10 : 2
                                    horizontalAlignment: index === 1 ? Text.AlignLeft : Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    elide: index === 1 ? Text.ElideRight : Text.ElideNone
                                    text: index > 0 ? storageView.text(rowItem.rowObject, modelData[2]) : ""
                                    color: modelData[2] === "passStat" ? storageView.passColor(text) : rowItem.textColor
                                    font.pixelSize: 14
                                }
                            }
                        }
                    }
                    readonly property int rowIndex: index
                    readonly property var rowObject: storageView.rows[index] || null
                    MouseArea {
                        id: rowMouse
                        anchors.fill: parent
                        onClicked: {
                            if (storageView.currentRow === rowItem.rowIndex)
                                storageView.toggleSelection(rowItem.rowIndex)
                            else
                                storageView.currentRow = rowItem.rowIndex
                        }
                    }
                }
            }
        }
        ScrollBar {
            flickable: table
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: 45
            anchors.bottom: parent.bottom
        }
        ScrollBar {
            flickable: horizontal
            vertical: false
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
        Text {
            objectName: "noMeasurementsText"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 60
            visible: storageView.rows.length === 0
            text: "No Measurements are stored"
            color: "white"
            font.pixelSize: 21
        }
    }

    OnScreenListMenu {
        id: columnMenu
        objectName: "columnMenu"
        parent: storageView
        mainWindowPointer: storageView.mainWindowPointer
        titleText: qsTr("Shown Columns")
        selectionModel: storageView.shownColumnsModel
        function selectionClickedHandler(index, selectionName) {
            var flag = storageView.shownColumns[index][1]
            storageView.toggleColumnSetting(flag)
        }
    }

    MeasDataDialog {
        id: detailDialog
        parent: storageView
        mainWindowPointer: storageView.mainWindowPointer
    }
}
