import QtQuick 2.12

// The named wavelength selections ("views"): choose one, switch its wavelengths on and off, save
// it under a name or delete it. The predefined views can be neither edited nor deleted.
SubView {
    id: selectionsView
    objectName: "wlenSelectionsSubView"
    color: "#303c48"
    resultTimerRunning: false
    property string wlenSelectionName: setupcontainer.wlenSelectionName
    readonly property var order: [1, 2, 4, 5, 3]
    readonly property var suffixes: ({1: " (PON OLT)", 2: " (PON ONT)", 4: " (XGPON OLT)", 5: " (XGPON ONT)", 3: " (RF Video)"})
    readonly property var predefined: ["PON", "XGPON", "XGPON + PON", "XGPON + PON + Video", "PON + Video"]
    property int currentRow: 0

    titleText: "View: " + wlenSelectionName
    button1Text: qsTr("View")
    button2Text: qsTr("Save View\nas")
    button3Text: qsTr("Delete\nView")
    button6Text: ""

    // Button 1 ("View", or M) opens the named selections.
    function showViewMenu() {
        viewMenu.open()
    }
    onButton2Click: {
        var dialog = inputDialogGlobal
        dialog.dialogID = 1
        dialog.type = "text"
        dialog.titleText = qsTr("View Name")
        dialog.inputLabelText = qsTr("View Name")
        dialog.min = undefined
        dialog.max = undefined
        dialog.inputText = wlenSelectionName
        dialog.previousMenu = null
        dialog.open()
    }
    onButton3Click: {
        infoDialog.dialogID = 2
        infoDialog.showCancelButton = true
        infoDialog.infoText = qsTr("Delete View %1?").arg(wlenSelectionName)
        infoDialog.open()
    }

    function isPredefined(name) {
        return predefined.indexOf(name) >= 0
    }

    function showInfo(text) {
        infoDialog.dialogID = 1
        infoDialog.showCancelButton = false
        infoDialog.infoText = text
        infoDialog.open()
    }

    function toggle(row) {
        if (isPredefined(wlenSelectionName)) {
            showInfo(qsTr("This View is predefined and cannot be edited!\nPlease save this view under a different name before editing it!"))
            return
        }
        var n = order[row]
        setupcontainer["enableWlen" + n] = !setupcontainer["enableWlen" + n]
    }

    function nameExists(name) {
        var model = setupcontainer.wlenSelSelectionModel
        for (var i = 0; i < model.length; ++i) {
            if (model[i].selectionName === name)
                return true
        }
        return false
    }

    function dialogOkClicked() {
        var name = inputDialogGlobal.inputText
        if (name.length === 0)
            return
        if (nameExists(name)) {
            showInfo(qsTr("View %1 already exists!\n").arg(name))
            return
        }
        actioncontainer.SaveWlenSelection(name)
        setupcontainer.wlenSelectionName = name
    }

    function keyPressed_(event) {
        if (event.key === Qt.Key_B || event.key === Qt.Key_Back) {
            switchBack()
            return true
        }
        if (event.key === Qt.Key_Up) {
            currentRow = (currentRow + order.length - 1) % order.length
            return true
        }
        if (event.key === Qt.Key_Down) {
            currentRow = (currentRow + 1) % order.length
            return true
        }
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            toggle(currentRow)
            return true
        }
        return false
    }

    Rectangle {
        id: header
        width: parent.width
        height: 45
        color: "black"
        Text {
            width: 220
            height: parent.height
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: "\u03bb\n" + "[nm]"
            color: "white"
            font.pixelSize: 14
        }
        Rectangle { x: 220; width: 1; height: parent.height; color: "gray" }
        Text {
            x: 221
            width: 100
            height: parent.height
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: qsTr("Enable")
            color: "white"
            font.pixelSize: 14
        }
    }
    ListView {
        id: list
        objectName: "wlenSelectionList"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: selectionsView.order
        currentIndex: selectionsView.currentRow
        delegate: Item {
            id: rowItem
            objectName: "selectionRow" + modelData
            width: list.width
            height: 40
            readonly property bool highlightedRow: index === selectionsView.currentRow
            readonly property bool enabledWlen: setupcontainer["enableWlen" + modelData]
            Image {
                anchors.fill: parent
                source: mouse.pressed || rowItem.highlightedRow ? "qrc:/PICTURES/pictures/SelectBar_Hover.png"
                                                                 : "qrc:/PICTURES/pictures/SelectBar_off.png"
            }
            Text {
                width: 220
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                text: "  " + setupcontainer["wlen" + modelData] + " nm" + selectionsView.suffixes[modelData]
                color: rowItem.highlightedRow ? "black" : "white"
                font.pixelSize: 14
            }
            Text {
                objectName: "checkmark"
                x: 221
                width: 100
                height: parent.height
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                visible: rowItem.enabledWlen
                text: "\u2714"
                color: rowItem.highlightedRow ? "black" : "white"
                font.pixelSize: 18
            }
            MouseArea {
                id: mouse
                anchors.fill: parent
                onClicked: {
                    if (rowItem.highlightedRow)
                        selectionsView.toggle(index)
                    else
                        selectionsView.currentRow = index
                }
            }
        }
    }
    ScrollBar {
        flickable: list
        anchors.right: parent.right
        anchors.top: list.top
        anchors.bottom: list.bottom
    }

    OnScreenListMenu {
        id: viewMenu
        objectName: "wlenViewMenu"
        parent: selectionsView
        mainWindowPointer: selectionsView.mainWindowPointer
        titleText: qsTr("View")
        selectionModel: setupcontainer.wlenSelSelectionModel
        selectedValue: selectionsView.wlenSelectionName
        function selectionClickedHandler(index, selectionName) {
            setupcontainer.wlenSelectionName = selectionName
        }
    }

    InfoDialog {
        id: infoDialog
        objectName: "selectionInfoDialog"
        parent: selectionsView
        mainWindowPointer: selectionsView.mainWindowPointer
        onOkClicked: {
            var id = Number(dialogID)
            if (id === 2) {
                var name = selectionsView.wlenSelectionName
                if (selectionsView.isPredefined(name))
                    Qt.callLater(selectionsView.showInfo, qsTr("This View is predefined and cannot be deleted!"))
                else
                    actioncontainer.DeleteWlenSelection(name)
            } else if (id === 0) {
                console.log("***************************************************")
                console.log("WlenSelectionSubView.qml infoDialog::onOkClicked() Error!!! dialogID wasn't set!")
                console.log("***************************************************")
            }
        }
    }
}
