import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// The stored results of the current project as a table: one column per stored value, each but
// the fiber ID hideable, the whole table flicked sideways and the rows scrolled.
MeasDataView {
    id: storageView
    objectName: "measurementStorageSubView"
    showNameList: false // the table below shows the results
    sidewaysFlickable: sideways // Left and Right move the table a column at a time
    sidewaysColumnWidths: widths
    property var tableRows: setupcontainer.storageModel
    readonly property string checkmarkWhite: "qrc:/ICONS/icons/icons-white-old/258-checkmark.png"
    readonly property string checkmarkBlack: "qrc:/ICONS/icons/icons-black-old/258-checkmark.png"
    readonly property var columns: [
        {header: "", width: 30, role: "", hide: ""},
        {header: qsTr("Fiber ID"), width: 150, role: "fiberID", hide: ""},
        {header: "\u03bb\n" + "[nm]", width: 80, role: "wlen", hide: "storageHideWlen"},
        {header: qsTr("Pow\n[dBm]"), width: 80, role: "powerDbm", hide: "storageHideDbm"},
        {header: qsTr("Pow\n[Watt]"), width: 100, role: "powerWatt", hide: "storageHideWatt"},
        {header: qsTr("Pow\n[dB]"), width: 80, role: "powerDb", hide: "storageHideDb"},
        {header: qsTr("Ref\n[dBm]"), width: 80, role: "reference", hide: "storageHideRef"},
        {header: qsTr("Pass/\nFail"), width: 80, role: "passStat", hide: "storageHideThrsEval"},
        {header: qsTr("Threshold Set"), width: 160, role: "thrsName", hide: "storageHideThrsName"},
        {header: qsTr("Threshold [dBm]\nOver<->Pass"), width: 180, role: "thrsOver", hide: "storageHideThrsOver"},
        {header: qsTr("Threshold [dBm]\nPass<->Warn"), width: 180, role: "thrsPass", hide: "storageHideThrsPass"},
        {header: qsTr("Threshold[dBm]\nWarn<->Fail"), width: 180, role: "thrsWarn", hide: "storageHideThrsWarn"},
        {header: qsTr("Timestamp"), width: 250, role: "timeStamp", hide: "storageHideTime"}
    ]
    // The column flags, read once per change of any of them.
    property var hidden: ({
        storageHideWlen: setupcontainer.storageHideWlen, storageHideDbm: setupcontainer.storageHideDbm,
        storageHideWatt: setupcontainer.storageHideWatt, storageHideDb: setupcontainer.storageHideDb,
        storageHideRef: setupcontainer.storageHideRef, storageHideThrsEval: setupcontainer.storageHideThrsEval,
        storageHideThrsName: setupcontainer.storageHideThrsName, storageHideThrsOver: setupcontainer.storageHideThrsOver,
        storageHideThrsPass: setupcontainer.storageHideThrsPass, storageHideThrsWarn: setupcontainer.storageHideThrsWarn,
        storageHideTime: setupcontainer.storageHideTime})
    readonly property var widths: {
        var list = []
        for (var i = 0; i < columns.length; ++i)
            list.push(columns[i].hide.length > 0 && hidden[columns[i].hide] ? 0 : columns[i].width)
        return list
    }
    readonly property real tableWidth: {
        var sum = 0
        for (var i = 0; i < widths.length; ++i)
            sum += widths[i]
        return sum
    }

    Connections {
        target: setupcontainer
        function onStorageModelChanged() {
            storageView.tableRows = setupcontainer.storageModel
        }
    }

    onTableRowsChanged: {
        if (tableRows.length > 0 && (currentRow < 0 || currentRow >= tableRows.length)) {
            currentRow = 0
            table.positionViewAtBeginning()
        }
        syncSelected()
    }
    onSelectedMeasurementModelIndexesChanged: syncSelected()

    // The rows' own selected flags follow the view's selection.
    function syncSelected() {
        for (var i = 0; i < tableRows.length; ++i)
            tableRows[i].selected = selectedMeasurementModelIndexes.indexOf(i) >= 0
    }

    function showMeasurements() {
        if (tableRows.length === 0)
            return
        var list = selectionInList ? getSelectedMeasurementModelIndexes() : [currentRow]
        detailDialog.rows = tableRows
        detailDialog.selectedMeasurementModelIndexes = list
        detailDialog.index = 0
        detailDialog.open()
    }

    function showHideMenu() {
        columnMenu.open()
    }

    function passColor(text) {
        if (text === "PASS")
            return "green"
        if (text === "WARN")
            return "#CCCC00"
        return "red"
    }

    Rectangle {
        objectName: "storageTable"
        anchors.fill: parent
        z: 1
        color: "black"

        Flickable {
            id: sideways
            objectName: "storageFlick"
            anchors.fill: parent
            anchors.bottomMargin: 6
            contentWidth: storageView.tableWidth
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            clip: true

            Row {
                id: headerRow
                height: 45
                Repeater {
                    model: storageView.columns.length
                    Item {
                        width: storageView.widths[index]
                        height: 45
                        clip: true
                        Rectangle { anchors.fill: parent; color: "black" }
                        Image {
                            visible: index === 0
                            anchors.centerIn: parent
                            source: storageView.checkmarkWhite
                        }
                        StorageHeaderItem {
                            visible: index > 0
                            anchors.fill: parent
                            text: storageView.columns[index].header
                            alignLeft: index === 1
                            pixelSize: index === 1 ? 18 : 12
                        }
                    }
                }
            }
            ListView {
                id: table
                objectName: "storageTableList"
                anchors.top: headerRow.bottom
                anchors.bottom: parent.bottom
                width: storageView.tableWidth
                clip: true
                model: storageView.tableRows
                currentIndex: storageView.currentRow
                delegate: Item {
                    id: rowItem
                    width: storageView.tableWidth
                    height: 40
                    readonly property var entry: modelData
                    readonly property bool current: index === storageView.currentRow
                    readonly property bool dark: mouse.pressed || current
                    Image {
                        anchors.fill: parent
                        source: rowItem.dark ? "qrc:/PICTURES/pictures/SelectBar_Hover.png" : "qrc:/PICTURES/pictures/SelectBar_off.png"
                    }
                    Row {
                        anchors.fill: parent
                        Repeater {
                            model: storageView.columns.length
                            Item {
                                width: storageView.widths[index]
                                height: 40
                                clip: true
                                Image {
                                    visible: index === 0
                                    anchors.centerIn: parent
                                    source: rowItem.current ? storageView.checkmarkBlack : storageView.checkmarkWhite
                                    opacity: rowItem.entry.selected ? 1 : (rowItem.current && !storageView.selectionInList ? 0.5 : 0)
                                }
                                Text {
                                    visible: index > 0
                                    anchors.fill: parent
                                    anchors.leftMargin: index === 1 ? 10 : 0
                                    horizontalAlignment: index === 1 ? Text.AlignLeft : Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    elide: index === 1 ? Text.ElideRight : Text.ElideNone
                                    readonly property string role: storageView.columns[index].role
                                    text: role.length > 0 ? rowItem.entry[role] : ""
                                    color: role === "passStat" ? storageView.passColor(text)
                                                               : (rowItem.dark ? "black" : "white")
                                    font.pixelSize: 14
                                }
                            }
                        }
                    }
                    MouseArea {
                        id: mouse
                        anchors.fill: parent
                        onClicked: {
                            if (rowItem.current)
                                storageView.toggleSelection(index)
                            else
                                storageView.currentRow = index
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
            flickable: sideways
            vertical: false
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
        Text {
            objectName: "noMeasurementsText"
            visible: storageView.tableRows.length === 0
            anchors.horizontalCenter: parent.horizontalCenter
            y: 45 + 10
            text: "No Measurements are stored"
            color: "white"
            font.pixelSize: 21
        }
    }

    SelectionElement { id: colWlen; selectionName: "\u03bb " + "[nm]"; buttonType: "bool"; checked: !setupcontainer.storageHideWlen }
    SelectionElement { id: colDbm; selectionName: qsTr("Pow [dBm]"); buttonType: "bool"; checked: !setupcontainer.storageHideDbm }
    SelectionElement { id: colWatt; selectionName: qsTr("Pow [Watt]"); buttonType: "bool"; checked: !setupcontainer.storageHideWatt }
    SelectionElement { id: colDb; selectionName: qsTr("Pow [dB]"); buttonType: "bool"; checked: !setupcontainer.storageHideDb }
    SelectionElement { id: colRef; selectionName: qsTr("Ref [dBm]"); buttonType: "bool"; checked: !setupcontainer.storageHideRef }
    SelectionElement { id: colEval; selectionName: qsTr("Pass/Fail"); buttonType: "bool"; checked: !setupcontainer.storageHideThrsEval }
    SelectionElement { id: colName; selectionName: qsTr("Threshold Set Name"); buttonType: "bool"; checked: !setupcontainer.storageHideThrsName }
    SelectionElement { id: colOver; selectionName: qsTr("Threshold [dBm] Over<->Pass"); buttonType: "bool"; checked: !setupcontainer.storageHideThrsOver }
    SelectionElement { id: colPass; selectionName: qsTr("Threshold [dBm] Pass<->Warn"); buttonType: "bool"; checked: !setupcontainer.storageHideThrsPass }
    SelectionElement { id: colWarn; selectionName: qsTr("Threshold [dBm] Warn<->Fail"); buttonType: "bool"; checked: !setupcontainer.storageHideThrsWarn }
    SelectionElement { id: colTime; selectionName: qsTr("TimeStamp"); buttonType: "bool"; checked: !setupcontainer.storageHideTime }

    OnScreenListMenu {
        id: columnMenu
        objectName: "columnMenu"
        parent: storageView
        mainWindowPointer: storageView.mainWindowPointer
        titleText: qsTr("Shown Columns")
        selectionModel: [colWlen, colDbm, colWatt, colDb, colRef, colEval, colName, colOver, colPass, colWarn, colTime]
        previousMenu: storageView.moreMenuView
        readonly property var flags: ["storageHideWlen", "storageHideDbm", "storageHideWatt", "storageHideDb",
                                      "storageHideRef", "storageHideThrsEval", "storageHideThrsName",
                                      "storageHideThrsOver", "storageHideThrsPass", "storageHideThrsWarn",
                                      "storageHideTime"]
        function selectionClickedHandler(index, selectionName) {
            var flag = flags[index]
            storageView.toggleColumnSetting(flag)
        }
    }

    MeasDataDialog {
        id: detailDialog
        parent: storageView
        mainWindowPointer: storageView.mainWindowPointer
    }
}
