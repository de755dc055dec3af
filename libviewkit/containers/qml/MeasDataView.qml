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
    // The stored-results tables are dark: a light menu arrow, unless the program's view says so.
    darkBg: true
    property var selectedMeasurementModelIndexes: []
    readonly property bool selectionInList: selectedMeasurementModelIndexes.length > 0
    property int currentRow: 0
    property bool showDate: true
    property alias listView: list
    readonly property var rows: setupcontainer.storageModel
    readonly property string sortOrder: setupcontainer.storageTableSortOrder

    button1Text: qsTr("View\nSelected")
    button2Text: qsTr("Select\nAll")
    button3Text: qsTr("Deselect\nAll")
    button4Text: qsTr("Delete\nSelected")
    button1Disabled: rows.length === 0
    button4Disabled: rows.length === 0
    moreMenuModel: [sortOrderEntry, shownColumnsEntry]

    onButton1Click: showMeasurements()
    onButton2Click: {
        var all = []
        for (var i = 0; i < rows.length; ++i)
            all.push(i)
        selectedMeasurementModelIndexes = all
    }
    onButton3Click: selectedMeasurementModelIndexes = []
    onButton4Click: deleteRows()

    SelectionElement { id: sortOrderEntry; selectionName: qsTr("Sort Order"); buttonType: "more"; value: measDataView.sortOrder }
    SelectionElement { id: shownColumnsEntry; selectionName: qsTr("Shown Columns"); buttonType: "more" }
    SelectionElement { id: sortAZ; selectionName: "AZ"; buttonType: "enumEntry"; value: "AZ" }
    SelectionElement { id: sortZA; selectionName: "ZA"; buttonType: "enumEntry"; value: "ZA" }
    SelectionElement { id: sortRevTime; selectionName: "RevTime"; buttonType: "enumEntry"; value: "RevTime" }
    SelectionElement { id: sortTime; selectionName: "Time"; buttonType: "enumEntry"; value: "Time" }

    function moreMenuSelectionClickedHandler(index, selectionName) {
        if (index === 0)
            sortMenu.open()
        else
            showHideMenu()
    }

    // Hooks of the program's storage view: showing the selected results, choosing the columns
    // (by default the date column is shown or hidden).
    function showMeasurements() {}
    function showHideMenu() { showDate = !showDate }

    function getSelectedMeasurementModelIndexes() {
        return selectedMeasurementModelIndexes.slice().sort(function(a, b) { return a - b })
    }

    function isSelectionInList() {
        return selectionInList
    }

    function text(row, name) {
        var value = row ? row[name] : undefined
        return value === undefined || value === null ? "" : String(value)
    }

    function toggleSelection(i) {
        if (i < 0 || i >= rows.length)
            return
        var list = selectedMeasurementModelIndexes.slice()
        var at = list.indexOf(i)
        if (at >= 0)
            list.splice(at, 1)
        else
            list.push(i)
        selectedMeasurementModelIndexes = list
    }

    // Each deleted result is announced on its own: the list is announced once, after the last.
    function deleteRows() {
        var project = setupcontainer.projectName
        if (selectedMeasurementModelIndexes.length > 0) {
            var fibers = []
            var ids = []
            var list = getSelectedMeasurementModelIndexes()
            for (var i = 0; i < list.length; ++i) {
                fibers.push("\"" + text(rows[list[i]], "fiberID") + "\"")
                ids.push(text(rows[list[i]], "internalID"))
            }
            setupcontainer.setStorageModelUpdate(false, list.length)
            actioncontainer.DeleteStorageMulti([project, fibers.join(","), ids.join(",")])
            selectedMeasurementModelIndexes = []
        } else if (currentRow >= 0 && currentRow < rows.length) {
            actioncontainer.DeleteStorage([project, text(rows[currentRow], "fiberID"), text(rows[currentRow], "internalID")])
        }
    }

    // A table wider than the view (its columns keep their widths): Left and Right move it
    // sideways a column at a time, so every column (the value, the verdict) is reached by keys.
    property var sidewaysFlickable: null
    property var sidewaysColumnWidths: []

    function scrollSideways(step) {
        var f = sidewaysFlickable
        if (!f)
            return false
        var limit = Math.max(0, f.contentWidth - f.width)
        var edges = [0]
        var at = 0
        for (var i = 0; i < sidewaysColumnWidths.length; ++i) {
            at += sidewaysColumnWidths[i]
            if (sidewaysColumnWidths[i] > 0 && at < limit)
                edges.push(at)
        }
        edges.push(limit)
        var target = f.contentX
        if (step > 0) {
            for (var k = 0; k < edges.length; ++k)
                if (edges[k] > f.contentX + 1) {
                    target = edges[k]
                    break
                }
        } else {
            for (var m = edges.length - 1; m >= 0; --m)
                if (edges[m] < f.contentX - 1) {
                    target = edges[m]
                    break
                }
        }
        f.contentX = Math.max(0, Math.min(limit, target))
        return true
    }

    // A column the user switches on in "Shown Columns" is brought into view once the table
    // shows it (the setting's change comes back from the process): the table moves sideways as
    // far as that column needs, so a column switched on beyond the right edge does not stay
    // unseen. The column menus switch a setting of the setup container by toggleColumnSetting.
    property var widthsBeforeToggle: null

    function toggleColumnSetting(name) {
        widthsBeforeToggle = sidewaysColumnWidths.slice()
        setupcontainer[name] = !setupcontainer[name]
    }

    function bringColumnIntoView(column) {
        var f = sidewaysFlickable
        if (!f || column < 0 || column >= sidewaysColumnWidths.length)
            return
        var left = 0
        for (var i = 0; i < column; ++i)
            left += sidewaysColumnWidths[i]
        var right = left + sidewaysColumnWidths[column]
        var x = f.contentX
        if (right > x + f.width)
            x = right - f.width
        if (left < x)
            x = left
        f.contentX = Math.max(0, Math.min(Math.max(0, f.contentWidth - f.width), x))
    }

    // The first change of the widths after a toggle is its answer: a column it made appear is
    // brought into view once the table has its new width.
    onSidewaysColumnWidthsChanged: {
        var before = widthsBeforeToggle
        if (!before)
            return
        var widths = sidewaysColumnWidths
        var changed = before.length !== widths.length
        var appeared = -1
        for (var i = 0; i < widths.length; ++i) {
            if (widths[i] !== before[i])
                changed = true
            if (appeared < 0 && !(before[i] > 0) && widths[i] > 0)
                appeared = i
        }
        if (!changed)
            return
        widthsBeforeToggle = null
        if (appeared >= 0)
            Qt.callLater(bringColumnIntoView, appeared)
    }

    // True when the key moved the table sideways (the views with a key handler of their own
    // call it first).
    function sidewaysKey(event) {
        if (event.key === Qt.Key_Right || event.key === Qt.Key_6)
            return scrollSideways(1)
        if (event.key === Qt.Key_Left || event.key === Qt.Key_4)
            return scrollSideways(-1)
        return false
    }

    function keyPressed_(event) {
        if (sidewaysKey(event))
            return true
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

    // A view that draws its own table over this one turns the list of names off.
    property bool showNameList: true

    StorageHeaderItem {
        id: header
        visible: measDataView.showNameList
        width: parent.width
        projectName: setupcontainer.projectName
        count: measDataView.rows.length
    }
    Row {
        id: columns
        anchors.top: header.bottom
        width: parent.width
        visible: measDataView.showNameList
        TableColumnHeader {
            width: measDataView.showDate ? parent.width * 0.6 : parent.width
            text: qsTr("Fiber ID")
            sortMark: measDataView.sortOrder === "AZ" ? "up" : measDataView.sortOrder === "ZA" ? "down" : ""
            onClicked: setupcontainer.storageTableSortOrder = (measDataView.sortOrder === "AZ" ? "ZA" : "AZ")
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
        visible: measDataView.showNameList
        clip: true
        model: measDataView.rows
        currentIndex: measDataView.currentRow
        delegate: ListMenuButton {
            width: list.width
            buttonText: measDataView.text(modelData, "fiberID")
            value: measDataView.showDate ? measDataView.text(modelData, "date") : ""
            buttonType: "bool"
            checked: measDataView.selectedMeasurementModelIndexes.indexOf(index) >= 0
            highlighted: index === measDataView.currentRow
            onButtonClick: {
                measDataView.currentRow = index
                measDataView.toggleSelection(index)
            }
        }
    }
    OnScreenListMenu {
        id: sortMenu
        objectName: "sortMenu"
        parent: measDataView
        mainWindowPointer: measDataView.mainWindowPointer
        titleText: qsTr("Sort Order")
        selectionModel: [sortAZ, sortZA, sortRevTime, sortTime]
        selectedValue: measDataView.sortOrder
        function selectionClickedHandler(index, selectionName) {
            setupcontainer.storageTableSortOrder = selectionName
        }
    }
    ScrollBar {
        flickable: measDataView.showNameList ? list : null
        anchors.right: parent.right
        anchors.top: list.top
        anchors.bottom: list.bottom
    }
    Text {
        anchors.centerIn: list
        visible: measDataView.showNameList && measDataView.rows.length === 0
        text: qsTr("No measurement data")
        color: StyleDefines.middleGrey
        font.pixelSize: StyleDefines.fontSizeNormal * measDataView.mag
    }
}
