import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// The stored results of the application (setupcontainer.storageModel; each row an object with
// fiberID, internalID and, when the program gives them, date and result texts): sort, show or hide
// the date column, select rows and delete them.
SubView {
    id: measDataView
    objectName: "measDataView"
    titleText: (setupcontainer.appName(setupcontainer.appID) || setupcontainer.appID) + " > " + qsTr("Measurement Data")
    resultTimerRunning: false
    property var selectedRows: []
    property int currentRow: 0
    property bool showDate: true
    readonly property var rows: setupcontainer.storageModel
    readonly property string sortOrder: setupcontainer.storageTableSortOrder

    button1Text: qsTr("Select")
    button2Text: qsTr("Delete")
    button3Text: qsTr("Sort")
    button4Text: showDate ? qsTr("Hide date") : qsTr("Show date")
    button2Disabled: rows.length === 0

    onButton1Clicked: toggleSelection(currentRow)
    onButton2Clicked: deleteRows()
    onButton3Clicked: setupcontainer.storageTableSortOrder = (sortOrder === "RevTime" ? "Time" : sortOrder === "Time" ? "Name" : "RevTime")
    onButton4Clicked: showDate = !showDate

    function text(row, name) {
        var value = row ? row[name] : undefined
        return value === undefined || value === null ? "" : String(value)
    }

    function toggleSelection(i) {
        if (i < 0 || i >= rows.length)
            return
        var list = selectedRows.slice()
        var at = list.indexOf(i)
        if (at >= 0)
            list.splice(at, 1)
        else
            list.push(i)
        selectedRows = list
    }

    // Each deleted result is announced on its own: the list is announced once, after the last.
    function deleteRows() {
        var project = setupcontainer.projectName
        if (selectedRows.length > 0) {
            var fibers = []
            var ids = []
            var list = selectedRows.slice().sort(function(a, b) { return a - b })
            for (var i = 0; i < list.length; ++i) {
                fibers.push("\"" + text(rows[list[i]], "fiberID") + "\"")
                ids.push(text(rows[list[i]], "internalID"))
            }
            setupcontainer.setStorageModelUpdate(false, list.length)
            actioncontainer.DeleteStorageMulti([project, fibers.join(","), ids.join(",")])
            selectedRows = []
        } else if (currentRow >= 0 && currentRow < rows.length) {
            actioncontainer.DeleteStorage([project, text(rows[currentRow], "fiberID"), text(rows[currentRow], "internalID")])
        }
    }

    function keyPressed_(event) {
        if (event.key === Qt.Key_B || event.key === Qt.Key_Back) {
            switchBack()
            return true
        }
        if (event.key === Qt.Key_Up || event.key === Qt.Key_8) {
            currentRow = Math.max(0, currentRow - 1)
            return true
        }
        if (event.key === Qt.Key_Down || event.key === Qt.Key_2) {
            currentRow = Math.min(rows.length - 1, currentRow + 1)
            return true
        }
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            toggleSelection(currentRow)
            return true
        }
        return false
    }

    StorageHeaderItem {
        id: header
        width: parent.width
        projectName: setupcontainer.projectName
        count: measDataView.rows.length
    }
    Row {
        id: columns
        anchors.top: header.bottom
        width: parent.width
        TableColumnHeader {
            width: measDataView.showDate ? parent.width * 0.6 : parent.width
            text: qsTr("Fiber ID")
            sortMark: measDataView.sortOrder === "Name" ? "up" : ""
            onClicked: setupcontainer.storageTableSortOrder = "Name"
        }
        TableColumnHeader {
            visible: measDataView.showDate
            width: parent.width * 0.4
            text: qsTr("Date")
            sortMark: measDataView.sortOrder === "Time" ? "up" : measDataView.sortOrder === "RevTime" ? "down" : ""
            onClicked: setupcontainer.storageTableSortOrder = (measDataView.sortOrder === "RevTime" ? "Time" : "RevTime")
        }
    }
    ListView {
        id: list
        objectName: "storageList"
        anchors.top: columns.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: measDataView.rows
        currentIndex: measDataView.currentRow
        delegate: ListMenuButton {
            width: list.width
            text: measDataView.text(modelData, "fiberID")
            value: measDataView.showDate ? measDataView.text(modelData, "date") : ""
            buttonType: "bool"
            checked: measDataView.selectedRows.indexOf(index) >= 0
            highlighted: index === measDataView.currentRow
            onClicked: {
                measDataView.currentRow = index
                measDataView.toggleSelection(index)
            }
        }
    }
    ScrollBar {
        flickable: list
        anchors.right: parent.right
        anchors.top: list.top
        anchors.bottom: list.bottom
    }
    Text {
        anchors.centerIn: list
        visible: measDataView.rows.length === 0
        text: qsTr("No measurement data")
        color: StyleDefines.middleGrey
        font.pixelSize: StyleDefines.fontSizeNormal * measDataView.mag
    }
}
