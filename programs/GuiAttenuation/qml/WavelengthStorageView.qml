import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines

// The stored results of the loss and return-loss GUIs as a table that scrolls both ways, with
// the columns the user shows, the marks of the rows and the detail dialog of the marked rows.
// The program's view names the columns: header texts, the row property each shows, its width
// and the hide setting of the setup container that hides it ("" for never); and the entries of
// the column menu with the hide setting each one toggles.
MeasDataView {
    id: storageView
    showNameList: false // the table below shows the results
    sidewaysFlickable: sideways // Left and Right move the table a column at a time
    sidewaysColumnWidths: columnWidths

    property var headerTexts: []
    property var rowProperties: []
    property var fullWidths: []
    property var hideFlags: []
    property var hideMenuModel: []
    property var hideMenuFlags: []

    readonly property var columnWidths: {
        var widths = []
        for (var i = 0; i < fullWidths.length; ++i) {
            var flag = hideFlags[i]
            widths.push(flag && setupcontainer[flag] ? 0 : fullWidths[i])
        }
        return widths
    }
    readonly property real tableWidth: {
        var sum = 0
        for (var i = 0; i < columnWidths.length; ++i)
            sum += columnWidths[i]
        return sum
    }
    property bool anySelected: false

    function showHideMenu() { hideMenu.open() }

    function recountSelection() {
        var rows = setupcontainer.storageModel
        var any = false
        for (var i = 0; i < rows.length; ++i)
            any = any || rows[i].selected
        anySelected = any
    }

    function showMeasurements() {
        var rows = setupcontainer.storageModel
        if (rows.length === 0)
            return
        var chosen = []
        for (var i = 0; i < rows.length; ++i)
            if (rows[i].selected)
                chosen.push(i)
        if (chosen.length === 0)
            chosen.push(Math.max(0, Math.min(table.currentIndex, rows.length - 1)))
        detailDialog.selectedMeasurementModelIndexes = chosen
        detailDialog.index = 0
        detailDialog.open()
    }

    Connections {
        target: setupcontainer
        function onStorageModelChanged() {
            table.model = setupcontainer.storageModel
            storageView.recountSelection()
        }
    }

    StorageHeaderItem {
        id: projectHeader
        width: parent.width
        projectName: setupcontainer.projectName
        count: setupcontainer.storageModel.length
    }

    Rectangle {
        id: tableArea
        objectName: "storageTable"
        anchors.top: projectHeader.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        color: GlobalDefines.paletteMenuBackgroundColor
        z: 1
        Flickable {
            id: sideways
            anchors.fill: parent
            anchors.rightMargin: 10
            anchors.bottomMargin: 10
            contentWidth: storageView.tableWidth
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Rectangle {
                id: tableHeader
                width: storageView.tableWidth
                height: 45
                color: "black"
                Row {
                    Repeater {
                        model: storageView.headerTexts.length
                        Item {
                            width: storageView.columnWidths[index]
                            height: tableHeader.height
                            clip: true
                            Image {
                                visible: index === 0
                                anchors.centerIn: parent
                                source: "ICONS/icons/icons-white-old/258-checkmark.png"
                            }
                            Text {
                                visible: index > 0
                                anchors.fill: parent
                                anchors.leftMargin: index === 1 ? 10 : 0
                                text: storageView.headerTexts[index]
                                color: "white"
                                font.bold: true
                                font.pixelSize: index === 1 ? 18 : 12
                                horizontalAlignment: index === 1 ? Text.AlignLeft : Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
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
                delegate: Item {
                    id: rowItem
                    width: storageView.tableWidth
                    height: 40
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
                                clip: true
                                Image {
                                    visible: index === 0
                                    anchors.centerIn: parent
                                    source: rowItem.lit ? "ICONS/icons/icons-black-old/258-checkmark.png"
                                                        : "ICONS/icons/icons-white-old/258-checkmark.png"
                                    opacity: rowItem.row && rowItem.row.selected ? 1.0 : (rowItem.lit && !storageView.anySelected ? 0.5 : 0.0)
                                }
                                Text {
                                    visible: index > 0
                                    anchors.fill: parent
                                    anchors.leftMargin: index === 1 ? 10 : 0
                                    text: index > 0 && rowItem.row ? String(rowItem.row[storageView.rowProperties[index]]) : ""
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
                        onClicked: {
                            if (index === table.currentIndex) {
                                rowItem.row.selected = !rowItem.row.selected
                                storageView.recountSelection()
                            } else {
                                table.currentIndex = index
                            }
                        }
                    }
                }
            }
        }
        ScrollBar {
            flickable: table
            anchors.right: parent.right
            anchors.top: parent.top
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
            anchors.centerIn: parent
            width: parent.width
            visible: setupcontainer.storageModel.length === 0
            text: "No Measurements are stored"
            color: "white"
            font.pixelSize: 21
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    OnScreenListMenu {
        id: hideMenu
        objectName: "hideMenu"
        name: "hideMenu"
        parent: storageView
        mainWindowPointer: storageView.mainWindowPointer
        titleText: qsTr("Shown Columns")
        selectionModel: storageView.hideMenuModel
        previousMenu: storageView.moreMenuView
        keepOpen: true
        function selectionClickedHandler(index, selectionName) {
            var flag = storageView.hideMenuFlags[index]
            if (flag)
                storageView.toggleColumnSetting(flag)
        }
    }

    MeasDataDialog {
        id: detailDialog
        mainWindowPointer: storageView.mainWindowPointer
    }
}
