import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines

// The stored inspections of the current project as a table that scrolls both ways: selection
// marks, pass/fail, profile, tip or adapter and time, columns to hide, and the viewers of the
// chosen results (a tested and a frozen one).
MeasDataView {
    id: storageView
    objectName: "microScopeStorageSubView"
    showNameList: false // the table below shows the results
    // A column switched on in "Shown Columns" is brought into view (Left and Right are this view's own).
    sidewaysFlickable: flick
    sidewaysColumnWidths: columnWidths

    function shown(width, hidden) { return hidden ? 0 : width }
    readonly property var columnWidths: [30, 150, shown(80, setupcontainer.storageHidePicEval),
                                         shown(220, setupcontainer.storageHideInspPrfName),
                                         shown(250, setupcontainer.storageHideInspTipName),
                                         shown(250, setupcontainer.storageHideTime)]
    readonly property real contentWidth: {
        var sum = 0
        for (var i = 0; i < columnWidths.length; ++i)
            sum += columnWidths[i]
        return sum
    }
    readonly property var headerTexts: ["", qsTr("Fiber ID"), qsTr("Pass/\nFail"), qsTr("Profile"),
                                        setupcontainer.appID === GlobalDefines.APP_ID_RAZEDU ? qsTr("Tip") : qsTr("Adapter"),
                                        qsTr("Timestamp")]
    readonly property var rowProperties: ["selected", "fiberID", "passStat", "inspPrfName", "inspTipName", "timeStamp"]
    readonly property var hideFlags: ["storageHidePicEval", "storageHideInspPrfName", "storageHideInspTipName", "storageHideTime"]

    SelectionElement { id: columnsEntry; selectionName: qsTr("Shown Columns"); buttonType: "more" }
    moreMenuModel: [columnsEntry]
    function moreMenuSelectionClickedHandler(index, selectionName) { showHideMenu() }

    SelectionElement { id: hideEval; selectionName: qsTr("Pass/Fail"); buttonType: "bool"; checked: !setupcontainer.storageHidePicEval }
    SelectionElement { id: hidePrf; selectionName: qsTr("Profile"); buttonType: "bool"; checked: !setupcontainer.storageHideInspPrfName }
    SelectionElement { id: hideTip; selectionName: qsTr("Tip"); buttonType: "bool"; checked: !setupcontainer.storageHideInspTipName }
    SelectionElement { id: hideTime; selectionName: qsTr("TimeStamp"); buttonType: "bool"; checked: !setupcontainer.storageHideTime }
    property var hideMenuModel: [hideEval, hidePrf, hideTip, hideTime]

    function showHideMenu() {
        hideMenu.open()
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

    function showMeasurements() {
        if (!rows || rows.length === 0)
            return
        var positions = getSelectedMeasurementModelIndexes()
        var names = [], xs = [], ys = []
        for (var i = 0; i < positions.length; ++i) {
            var row = rows[positions[i]]
            names.push(row.fiberID + "." + row.internalID)
            xs.push(row.offsetX)
            ys.push(row.offsetY)
        }
        setupcontainer.selectedMeasurements = names
        setupcontainer.selectedMeasurementOffsetX = xs
        setupcontainer.selectedMeasurementOffsetY = ys
        setupcontainer.selectedMeasurementModelIndexes = positions
        setupcontainer.selectedMeasurementIndex = 0
        switchSubView(actioncontainer.testedElement(setupcontainer.projectName, names[0]) ? 4 : 3)
    }

    onButton2Click: { for (var i = 0; i < rows.length; ++i) rows[i].selected = true; refreshSelection() }
    onButton3Click: { for (var i = 0; i < rows.length; ++i) rows[i].selected = false; refreshSelection() }

    function keyPressed_(event) {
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
        if (event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
            var x = flick.contentX + (event.key === Qt.Key_Right ? 50 : -50)
            flick.contentX = Math.max(0, Math.min(x, Math.max(0, flick.contentWidth - flick.width)))
            return true
        }
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && table.currentItem) {
            rows[table.currentIndex].selected = !rows[table.currentIndex].selected
            refreshSelection()
            return true
        }
        return false
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
        z: 1
        MouseArea { anchors.fill: parent }

        Flickable {
            id: flick
            objectName: "horizontalScroller"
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
                                source: "ICONS/icons/icons-white-old-old/258-checkmark.png"
                            }
                            Text {
                                visible: index > 0
                                objectName: "header_" + storageView.rowProperties[index]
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

                // The current row stays in view (no highlight moves the list for it).
                onCurrentIndexChanged: {
                    storageView.currentRow = currentIndex
                    if (currentIndex >= 0)
                        positionViewAtIndex(currentIndex, ListView.Contain)
                }
                onModelChanged: {
                    if (!model || model.length === 0)
                        return
                    if (currentIndex < 0 || currentIndex >= model.length)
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
                                    textFormat: Text.PlainText
                                    text: index > 0 && rowItem.row ? rowItem.row[storageView.rowProperties[index]] : ""
                                    color: index === 2 && text === "PASS" ? "green" : index === 2 && text === "FAIL" ? "red"
                                                                                   : (rowItem.lit ? "black" : "white")
                                    font.bold: true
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
                text: qsTr("No Measurements are stored")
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
}
