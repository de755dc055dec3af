import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines

// The stored results of the meter as a table that scrolls both ways: the columns the user
// shows (a hidden column has width 0), the marks of the rows (tap the current row) and the
// detail dialog of the marked rows.
MeasDataView {
    id: storageView
    objectName: "measurementStorageSubView"
    showNameList: false
    sidewaysFlickable: sideways // Left and Right move the table a column at a time
    sidewaysColumnWidths: columnWidths

    readonly property real k: mainWindowPointer && mainWindowPointer.viewScale ? mainWindowPointer.viewScale : 1
    function shown(width, hidden) { return hidden ? 0 : width * k }
    readonly property var columnWidths: [30 * k, 150 * k,
        shown(80, setupcontainer.storageHideWlen), shown(80, setupcontainer.storageHideDbm),
        shown(100, setupcontainer.storageHideWatt), shown(80, setupcontainer.storageHideDb),
        shown(80, setupcontainer.storageHideRef), shown(100, setupcontainer.storageHideThrsEval),
        shown(100, setupcontainer.storageHideThrsPass), shown(120, setupcontainer.storageHideAutoLambda),
        shown(100, setupcontainer.storageHideTone), shown(250, setupcontainer.storageHideTime)]
    readonly property var headerTexts: ["", qsTr("Fiber ID"), "\u03bb\n" + qsTr("[nm]"), qsTr("Pow\n[dBm]"),
        qsTr("Pow\n[Watt]"), qsTr("Pow\n[dB]"), qsTr("Ref\n[dBm]"), qsTr("Pass/\nFail"), qsTr("Limit\n[dBm]"),
        "Auto\n\u03bb", qsTr("Tone"), qsTr("Timestamp")]
    readonly property var rowProperties: ["selected", "fiberID", "wlen", "powerDbm", "powerWatt", "powerDb",
        "reference", "passStat", "thrsPass", "autoLambdaDetected", "tone", "timeStamp"]
    readonly property var hideFlags: ["storageHideWlen", "storageHideDbm", "storageHideWatt", "storageHideDb",
        "storageHideRef", "storageHideThrsEval", "storageHideThrsPass", "storageHideAutoLambda", "storageHideTone",
        "storageHideTime"]
    readonly property real tableWidth: {
        var sum = 0
        for (var i = 0; i < columnWidths.length; ++i)
            sum += columnWidths[i]
        return sum
    }
    readonly property string emptyText: mainWindowPointer && mainWindowPointer.emptyListText
                                        ? mainWindowPointer.emptyListText : qsTr("No Measurements are stored")
    readonly property bool scrollerPressDelay: mainWindowPointer ? mainWindowPointer.scrollerPressDelay : true
    property bool anySelected: false
    property bool syncing: false

    function cellText(row, name) {
        if (name === "autoLambdaDetected")
            return row[name] ? qsTr("detected") : "--"
        return String(row[name])
    }

    SelectionElement { id: showWlen; selectionName: "\u03bb " + qsTr("[nm]"); buttonType: "bool"; checked: !setupcontainer.storageHideWlen }
    SelectionElement { id: showDbm; selectionName: qsTr("Pow [dBm]"); buttonType: "bool"; checked: !setupcontainer.storageHideDbm }
    SelectionElement { id: showWatt; selectionName: qsTr("Pow [Watt]"); buttonType: "bool"; checked: !setupcontainer.storageHideWatt }
    SelectionElement { id: showDb; selectionName: qsTr("Pow [dB]"); buttonType: "bool"; checked: !setupcontainer.storageHideDb }
    SelectionElement { id: showRef; selectionName: qsTr("Ref [dBm]"); buttonType: "bool"; checked: !setupcontainer.storageHideRef }
    SelectionElement { id: showEval; selectionName: qsTr("Pass/Fail"); buttonType: "bool"; checked: !setupcontainer.storageHideThrsEval }
    SelectionElement { id: showLimit; selectionName: qsTr("Limit [dBm]"); buttonType: "bool"; checked: !setupcontainer.storageHideThrsPass }
    SelectionElement { id: showAuto; selectionName: qsTr("Auto %1").arg("\u03bb"); buttonType: "bool"; checked: !setupcontainer.storageHideAutoLambda }
    SelectionElement { id: showTone; selectionName: qsTr("Tone"); buttonType: "bool"; checked: !setupcontainer.storageHideTone }
    SelectionElement { id: showTime; selectionName: qsTr("TimeStamp"); buttonType: "bool"; checked: !setupcontainer.storageHideTime }

    function showHideMenu() { hideMenu.open() }

    // The rows' marks and the framework's list of selected rows (select all, deselect all,
    // delete) are kept alike.
    function recountSelection() {
        var rows = setupcontainer.storageModel
        var chosen = []
        for (var i = 0; i < rows.length; ++i)
            if (rows[i].selected)
                chosen.push(i)
        anySelected = chosen.length > 0
        syncing = true
        selectedMeasurementModelIndexes = chosen
        syncing = false
    }
    onSelectedMeasurementModelIndexesChanged: {
        if (syncing)
            return
        var rows = setupcontainer.storageModel
        for (var i = 0; i < rows.length; ++i)
            rows[i].selected = selectedMeasurementModelIndexes.indexOf(i) >= 0
        anySelected = selectedMeasurementModelIndexes.length > 0
    }

    function showMeasurements() {
        var rows = setupcontainer.storageModel
        if (rows.length === 0)
            return
        // Nothing marked: the current row is shown, never an empty dialog.
        var chosen = getSelectedMeasurementModelIndexes()
        if (chosen.length === 0)
            chosen = [Math.max(0, Math.min(table.currentIndex, rows.length - 1))]
        detailDialog.selectedMeasurementModelIndexes = chosen
        detailDialog.index = 0
        detailDialog.open()
    }

    function tapRow(index) {
        if (index !== table.currentIndex) {
            table.currentIndex = index
            return
        }
        var row = setupcontainer.storageModel[index]
        if (!row)
            return
        row.selected = !row.selected
        recountSelection()
    }

    Connections {
        target: setupcontainer
        function onStorageModelChanged() {
            table.model = setupcontainer.storageModel
            storageView.recountSelection()
        }
    }

    Rectangle {
        id: tableArea
        objectName: "storageTable"
        anchors.fill: parent
        color: GlobalDefines.paletteMenuBackgroundColor
        Flickable {
            id: sideways
            anchors.fill: parent
            anchors.rightMargin: 10
            anchors.bottomMargin: 10
            contentWidth: storageView.tableWidth
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            pressDelay: storageView.scrollerPressDelay ? GlobalDefines.pressDelay : 0
            clip: true
            Rectangle {
                id: tableHeader
                width: storageView.tableWidth
                height: 45 * storageView.k
                color: "black"
                Row {
                    Repeater {
                        model: storageView.headerTexts.length
                        Item {
                            width: storageView.columnWidths[index]
                            height: tableHeader.height
                            visible: width > 0
                            clip: true
                            Image {
                                visible: index === 0
                                anchors.centerIn: parent
                                source: "ICONS/icons/icons-white-old/258-checkmark.png"
                            }
                            StorageHeaderItem {
                                visible: index > 0
                                anchors.fill: parent
                                text: storageView.headerTexts[index]
                                pixelSize: (index === 1 ? 18 : 12) * storageView.k
                            }
                        }
                    }
                }
            }
            ListView {
                id: table
                objectName: "storageRows"
                anchors.top: tableHeader.bottom
                width: storageView.tableWidth
                height: sideways.height - tableHeader.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                pressDelay: GlobalDefines.pressDelay
                model: setupcontainer.storageModel
                onModelChanged: {
                    if (count === 0)
                        return
                    if (currentIndex < 0 || currentIndex >= count) {
                        positionViewAtBeginning()
                        currentIndex = 0
                    }
                }
                onCurrentIndexChanged: storageView.currentRow = currentIndex
                delegate: Item {
                    id: rowItem
                    width: storageView.tableWidth
                    height: 40 * storageView.k
                    readonly property bool lit: rowMouse.pressed || index === table.currentIndex
                    readonly property var row: modelData
                    Image {
                        anchors.fill: parent
                        source: rowItem.lit ? "PICTURES/pictures/SelectBar_Hover.png" : "PICTURES/pictures/SelectBar_off.png"
                    }
                    Row {
                        Repeater {
                            model: storageView.rowProperties.length
                            Item {
                                width: storageView.columnWidths[index]
                                height: rowItem.height
                                visible: width > 0
                                clip: true
                                Image {
                                    visible: index === 0
                                    anchors.centerIn: parent
                                    source: rowItem.lit ? "ICONS/icons/icons-black-old/258-checkmark.png"
                                                        : "ICONS/icons/icons-white-old/258-checkmark.png"
                                    opacity: rowItem.row && rowItem.row.selected ? 1.0
                                             : (rowItem.lit && !storageView.anySelected ? 0.5 : 0.0)
                                }
                                Text {
                                    visible: index > 0
                                    anchors.fill: parent
                                    anchors.leftMargin: index === 1 ? 10 : 0
                                    text: index > 0 && rowItem.row ? storageView.cellText(rowItem.row, storageView.rowProperties[index]) : ""
                                    textFormat: Text.PlainText
                                    elide: index === 1 ? Text.ElideRight : Text.ElideNone
                                    horizontalAlignment: index === 1 ? Text.AlignLeft : Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    color: {
                                        if (storageView.rowProperties[index] === "passStat") {
                                            if (text === "PASS") return "green"
                                            if (text === "WARN") return "#CCCC00"
                                            if (text === "FAIL") return "red"
                                        }
                                        return rowItem.lit ? "black" : "white"
                                    }
                                }
                            }
                        }
                    }
                    MouseArea {
                        id: rowMouse
                        anchors.fill: parent
                        onClicked: storageView.tapRow(index)
                    }
                }
            }
        }
        ScrollBar {
            flickable: table
            width: 10
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: tableHeader.height
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 10
        }
        ScrollBar {
            flickable: sideways
            vertical: false
            height: 10
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.bottom: parent.bottom
        }
        Text {
            objectName: "emptyListText"
            anchors.top: parent.top
            anchors.topMargin: tableHeader.height
            anchors.bottom: parent.bottom
            width: parent.width
            visible: !setupcontainer.storageModel || setupcontainer.storageModel.length === 0
            text: storageView.emptyText
            color: "white"
            font.pixelSize: 21
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    OnScreenListMenu {
        id: hideMenu
        objectName: "hideMenu"
        name: "hideMenu"
        parent: storageView
        mainWindowPointer: storageView.mainWindowPointer
        titleText: qsTr("Shown Columns")
        selectionModel: [showWlen, showDbm, showWatt, showDb, showRef, showEval, showLimit, showAuto, showTone, showTime]
        previousMenu: storageView.moreMenuView
        function selectionClickedHandler(index, selectionName) {
            var flag = storageView.hideFlags[index]
            storageView.toggleColumnSetting(flag)
        }
    }

    MeasDataDialog {
        id: detailDialog
        mainWindowPointer: storageView.mainWindowPointer
    }
}
