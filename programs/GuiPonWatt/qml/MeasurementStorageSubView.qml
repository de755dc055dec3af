import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines

// The stored PON results as a table that scrolls both ways: marks, shown columns, and the detail
// dialog of the marked rows.
MeasDataView {
    id: storageView
    objectName: "measurementStorageSubView"
    showNameList: false // the table below shows the results
    sidewaysFlickable: flick // Left and Right move the table a column at a time
    sidewaysColumnWidths: columnWidths

    // Width of a column that its flag may hide.
    function shown(width, hidden) { return hidden ? 0 : width }
    readonly property var columnWidths: [
        30, 150,
        shown(80, setupcontainer.storageHideWlen), shown(80, setupcontainer.storageHideDbm),
        shown(100, setupcontainer.storageHideWatt), shown(80, setupcontainer.storageHideDb),
        shown(80, setupcontainer.storageHideRef), shown(80, setupcontainer.storageHideThrsEval),
        shown(160, setupcontainer.storageHideThrsName), shown(180, setupcontainer.storageHideThrsOver),
        shown(180, setupcontainer.storageHideThrsPass), shown(180, setupcontainer.storageHideThrsWarn),
        shown(250, setupcontainer.storageHideTime)
    ]
    readonly property real contentWidth: {
        var sum = 0
        for (var i = 0; i < columnWidths.length; ++i)
            sum += columnWidths[i]
        return sum
    }
    readonly property var headerTexts: [
        "", qsTr("Fiber ID"), "\u03bb\n" + qsTr("[nm]"), qsTr("Pow\n[dBm]"), qsTr("Pow\n[Watt]"), qsTr("Pow\n[dB]"),
        qsTr("Ref\n[dBm]"), qsTr("Pass/\nFail"), qsTr("Threshold Set"), qsTr("Threshold [dBm]\nOver<->Pass"),
        qsTr("Threshold [dBm]\nPass<->Warn"), qsTr("Threshold[dBm]\nWarn<->Fail"), qsTr("Timestamp")
    ]
    readonly property var rowProperties: ["selected", "fiberID", "wlen", "powerDbm", "powerWatt", "powerDb", "reference",
                                          "passStat", "thrsName", "thrsOver", "thrsPass", "thrsWarn", "timeStamp"]
    readonly property var hideFlags: ["storageHideWlen", "storageHideDbm", "storageHideWatt", "storageHideDb",
                                      "storageHideRef", "storageHideThrsEval", "storageHideThrsName", "storageHideThrsOver",
                                      "storageHideThrsPass", "storageHideThrsWarn", "storageHideTime"]

    SelectionElement { id: hideWlen; selectionName: "\u03bb " + qsTr("[nm]"); buttonType: "bool"; checked: !setupcontainer.storageHideWlen }
    SelectionElement { id: hideDbm; selectionName: qsTr("Pow [dBm]"); buttonType: "bool"; checked: !setupcontainer.storageHideDbm }
    SelectionElement { id: hideWatt; selectionName: qsTr("Pow [Watt]"); buttonType: "bool"; checked: !setupcontainer.storageHideWatt }
    SelectionElement { id: hideDb; selectionName: qsTr("Pow [dB]"); buttonType: "bool"; checked: !setupcontainer.storageHideDb }
    SelectionElement { id: hideRef; selectionName: qsTr("Ref [dBm]"); buttonType: "bool"; checked: !setupcontainer.storageHideRef }
    SelectionElement { id: hideEval; selectionName: qsTr("Pass/Fail"); buttonType: "bool"; checked: !setupcontainer.storageHideThrsEval }
    SelectionElement { id: hideName; selectionName: qsTr("Threshold Set Name"); buttonType: "bool"; checked: !setupcontainer.storageHideThrsName }
    SelectionElement { id: hideOver; selectionName: qsTr("Threshold [dBm] Over<->Pass"); buttonType: "bool"; checked: !setupcontainer.storageHideThrsOver }
    SelectionElement { id: hidePass; selectionName: qsTr("Threshold [dBm] Pass<->Warn"); buttonType: "bool"; checked: !setupcontainer.storageHideThrsPass }
    SelectionElement { id: hideWarn; selectionName: qsTr("Threshold [dBm] Warn<->Fail"); buttonType: "bool"; checked: !setupcontainer.storageHideThrsWarn }
    SelectionElement { id: hideTime; selectionName: qsTr("TimeStamp"); buttonType: "bool"; checked: !setupcontainer.storageHideTime }
    property var hideMenuModel: [hideWlen, hideDbm, hideWatt, hideDb, hideRef, hideEval, hideName, hideOver, hidePass,
                                 hideWarn, hideTime]

    function showHideMenu() {
        hideMenu.open()
    }

    function showMeasurements() {
        if (!rows || rows.length === 0)
            return
        selectedMeasurementModelIndexes = getSelectedMeasurementModelIndexes()
        detailDialog.selectedMeasurementModelIndexes = selectedMeasurementModelIndexes
        detailDialog.index = 0
        detailDialog.open()
    }

    // The marked rows, or the current row when none is marked.
    function getSelectedMeasurementModelIndexes() {
        var marked = []
        for (var i = 0; i < rows.length; ++i) {
            if (rows[i].selected)
                marked.push(i)
        }
        if (marked.length === 0 && table.currentIndex >= 0 && table.currentIndex < rows.length)
            marked.push(table.currentIndex)
        return marked
    }
    function refreshSelection() {
        var marked = []
        for (var i = 0; i < rows.length; ++i) {
            if (rows[i].selected)
                marked.push(i)
        }
        selectedMeasurementModelIndexes = marked
    }

    // Select all and clear all mark the rows themselves.
    onButton2Click: { for (var i = 0; i < rows.length; ++i) rows[i].selected = true; refreshSelection() }
    onButton3Click: { for (var i = 0; i < rows.length; ++i) rows[i].selected = false; refreshSelection() }

    function keyPressed_(event) {
        if (sidewaysKey(event))
            return true
        if (event.key === Qt.Key_B || event.key === Qt.Key_Back) {
            switchBack()
            return true
        }
        if (event.key === Qt.Key_Up || event.key === Qt.Key_8) {
            table.decrementCurrentIndex()
            return true
        }
        if (event.key === Qt.Key_Down || event.key === Qt.Key_2) {
            table.incrementCurrentIndex()
            return true
        }
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && table.currentItem) {
            rows[table.currentIndex].selected = !rows[table.currentIndex].selected
            refreshSelection()
            return true
        }
        return false
    }

    // The table covers the framework's list.
    Rectangle {
        anchors.fill: parent
        color: "black"
        z: 1
        MouseArea { anchors.fill: parent }

        Flickable {
            id: flick
            objectName: "storageFlickable"
            anchors.fill: parent
            anchors.bottomMargin: 10
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            contentWidth: storageView.contentWidth
            contentHeight: height

            Rectangle {
                id: headerRow
                width: storageView.contentWidth
                height: 45
                color: "black"
                Row {
                    Repeater {
                        model: storageView.headerTexts.length
                        Item {
                            width: storageView.columnWidths[index]
                            height: 45
                            opacity: width > 0 ? 1 : 0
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
                                horizontalAlignment: index === 1 ? Text.AlignLeft : Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                text: storageView.headerTexts[index]
                                color: "white"
                                font.pixelSize: index === 1 ? 18 : 13
                            }
                        }
                    }
                }
            }

            ListView {
                id: table
                objectName: "storageTable"
                anchors.top: headerRow.bottom
                width: storageView.contentWidth
                height: flick.height - headerRow.height
                model: setupcontainer.storageModel
                pressDelay: GlobalDefines.pressDelay
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                highlightFollowsCurrentItem: false
                currentIndex: -1

                // The framework's single-row delete works on its current row.
                onCurrentIndexChanged: storageView.currentRow = currentIndex
                onModelChanged: {
                    if (!model || model.length === 0)
                        return
                    if (currentIndex < 0)
                        currentIndex = 0
                }

                delegate: Item {
                    id: rowItem
                    objectName: "storageRow" + index
                    width: storageView.contentWidth
                    height: 40
                    readonly property bool lit: mouse.pressed || ListView.isCurrentItem
                    readonly property var row: modelData
                    Image {
                        anchors.fill: parent
                        source: rowItem.lit ? "PICTURES/pictures/SelectBar_Hover.png" : "PICTURES/pictures/SelectBar_off.png"
                    }
                    Row {
                        anchors.fill: parent
                        Repeater {
                            model: storageView.rowProperties.length
                            Item {
                                width: storageView.columnWidths[index]
                                height: 40
                                opacity: width > 0 ? 1 : 0
                                clip: true
                                Image {
                                    visible: index === 0
                                    anchors.centerIn: parent
                                    source: rowItem.lit ? "ICONS/icons/icons-black-old/258-checkmark.png"
                                                        : "ICONS/icons/icons-white-old/258-checkmark.png"
                                    opacity: rowItem.row && rowItem.row.selected ? 1
                                             : (rowItem.ListView.isCurrentItem && !storageView.selectionInList ? 0.5 : 0)
                                }
                                Text {
                                    visible: index > 0
                                    objectName: "cell_" + storageView.rowProperties[index]
                                    anchors.fill: parent
                                    anchors.leftMargin: index === 1 ? 10 : 0
                                    horizontalAlignment: index === 1 ? Text.AlignLeft : Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    elide: index === 1 ? Text.ElideRight : Text.ElideNone
                                    text: index > 0 && rowItem.row ? rowItem.row[storageView.rowProperties[index]] : ""
                                    color: index === 7 ? (text === "PASS" ? "green" : text === "WARN" ? "#CCCC00" : "red")
                                                       : (rowItem.lit ? "black" : "white")
                                    font.pixelSize: 14
                                }
                            }
                        }
                    }
                    MouseArea {
                        id: mouse
                        anchors.fill: parent
                        onClicked: {
                            if (table.currentIndex === index) {
                                rowItem.row.selected = !rowItem.row.selected
                                storageView.refreshSelection()
                            } else {
                                table.currentIndex = index
                            }
                        }
                    }
                }
            }

            Text {
                anchors.top: headerRow.bottom
                x: 10
                width: storageView.width - 20
                height: flick.height - headerRow.height - 10
                visible: !setupcontainer.storageModel || setupcontainer.storageModel.length === 0
                text: "No Measurements are stored"
                color: "white"
                font.pixelSize: 21
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
        ScrollBar {
            flickable: table
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: 45
            anchors.bottom: parent.bottom
            width: 10
        }
        ScrollBar {
            flickable: flick
            vertical: false
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 10
        }
    }

    Connections {
        target: setupcontainer
        function onStorageModelChanged() { table.model = setupcontainer.storageModel }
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
        function selectionClickedHandler(index, selectionName) {
            var flag = storageView.hideFlags[index]
            storageView.toggleColumnSetting(flag)
        }
    }

    MeasDataDialog {
        id: detailDialog
        objectName: "measDataDialog"
        parent: storageView
        mainWindowPointer: storageView.mainWindowPointer
    }
}
