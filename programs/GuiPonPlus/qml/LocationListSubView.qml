import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines
import "StyleDefines.js" as StyleDefines
import "BarGraph.js" as BarGraph

// The locations of the threshold manager: browse them, add, copy and remove locations, edit a
// location's description and the thresholds of one ODN class of it. Names, descriptions and typed
// values are data: drawn as plain text, escaped where a message is rich text.
SubView {
    id: locationView
    objectName: "locationListView"
    color: StyleDefines.applicationBackground
    readonly property string product: "Fullspan"
    readonly property string separator: GlobalDefines.statusBarSeparatorString
    titleText: product + separator + qsTr("Locations")

    property int showAsDeletedIndex: -1
    property string locationName: ""
    property string locationDescription: ""
    property string srcLocationName: ""
    // The button of the deletion overlay that Return/Enter presses: "undo" or "confirm".
    property string deleteChoice: "undo"
    // The value typed in a threshold dialog, kept while its question is open.
    property string typedThreshold: ""

    readonly property int addLocationNameId: 1
    readonly property int addLocationDescriptionId: 2
    readonly property int copyLocationNameId: 3
    readonly property int editLocationDescriptionId: 5
    readonly property string namePrompt: qsTr("Type new Location name")

    readonly property var model: setupcontainer.locationListModel
    readonly property QtObject current: list.currentIndex >= 0 && list.currentIndex < model.length ? model[list.currentIndex] : null
    readonly property bool pending: showAsDeletedIndex >= 0
    readonly property bool currentShowsOverlay: current !== null && current.showAsDeleted

    onShowAsDeletedIndexChanged: {
        if (showAsDeletedIndex >= 0 && showAsDeletedIndex < model.length) {
            deleteChoice = "undo"
            model[showAsDeletedIndex].showAsDeleted = true
        }
    }

    button1Text: qsTr("REMOVE")
    button1Icon: "icon_test-location-remove_24x24.png"
    button1Disabled: !current || !current.isEditable
    button2Text: qsTr("ADD")
    button2Icon: "icon_test-location-add_24x24.png"
    button3Text: qsTr("COPY")
    button3Icon: "icon_copy_24x24.png"
    button4Text: qsTr("EDIT")
    button4Icon: "icon_test-location-edit_24x24.png"
    button6Text: ""

    onButton1Click: remove()
    onButton2Click: openNameDialog(addLocationNameId, qsTr("Add Location"))
    onButton3Click: {
        if (!current)
            return
        srcLocationName = current.name
        openNameDialog(copyLocationNameId, qsTr("Copy Location"))
    }
    onButton4Click: editLocationMenu.open()

    // ---- the threshold elements: entry text, editor element, dialog id ----
    readonly property var thresholdEntries: [
        { element: "PowThrsUppWlen1", id: 105, feature: "featPowWlen1Enab",
          name: setupcontainer.featXgsVaskEnab ? qsTr("G-/XGS-PON U/S\nMax. Signal Power") : qsTr("G-PON U/S\nMax. Signal Power") },
        { element: "PowThrsLowWlen1", id: 102, feature: "featPowWlen1Enab",
          name: setupcontainer.featXgsVaskEnab ? qsTr("G-/XGS-PON U/S\nMin. Signal Power") : qsTr("G-PON U/S\nMin. Signal Power") },
        { element: "PowThrsUppWlen2", id: 106, feature: "", name: qsTr("G-PON D/S\nMax. Signal Power") },
        { element: "PowThrsLowWlen2", id: 103, feature: "", name: qsTr("G-PON D/S\nMin. Signal Power") },
        { element: "PowThrsUppWlen3", id: 107, feature: "featPowWlen3Enab",
          name: setupcontainer.featXgsVaskEnab ? qsTr("XGS-PON D/S\nMax. Signal Power") : qsTr("RF Video\nMax. Signal Power") },
        { element: "PowThrsLowWlen3", id: 104, feature: "featPowWlen3Enab",
          name: setupcontainer.featXgsVaskEnab ? qsTr("XGS-PON D/S\nMin. Signal Power") : qsTr("RF Video\nMin. Signal Power") },
        { element: "IlThrsUppWlen2", id: 101, feature: "", name: qsTr("ODN Loss\nMax. Insertion Loss") },
        { element: "IlThrsLowWlen2", id: 100, feature: "", name: qsTr("ODN Loss\nMin. Insertion Loss") }
    ]
    function entryOfId(id) {
        for (var i = 0; i < thresholdEntries.length; ++i) {
            if (thresholdEntries[i].id === id)
                return thresholdEntries[i]
        }
        return null
    }
    // The element that bounds the edited one from the other side.
    function otherElement(element) {
        return element.indexOf("Upp") >= 0 ? element.replace("Upp", "Low") : element.replace("Low", "Upp")
    }

    // Question texts per id: header and the three fragments around the typed and the other value.
    readonly property var questions: ({
        100: [qsTr("Adjust ODN Loss threshold?"), qsTr("The new <b>min. ODN Loss</b> of "),
              qsTr(" dB <b>is greater than</b> the <b>max. ODN Loss</b> of "),
              qsTr(" dB.<br><br>Shall the <b>max. ODN Loss</b> also be set to "), " dB?"],
        101: [qsTr("Adjust ODN Loss threshold?"), qsTr("The new <b>max. ODN Loss</b> of "),
              qsTr(" dB <b>is less than</b> the <b>min. ODN Loss</b> of "),
              qsTr(" dB.<br><br>Shall the <b>min. ODN Loss</b> also be set to "), " dB?"],
        102: [qsTr("Adjust G-PON U/S threshold?"), qsTr("The new <b>min. G-PON U/S signal power</b> of "),
              qsTr(" dBm <b>is greater than</b> the <b>max. G-PON U/S signal power</b> of "),
              qsTr(" dBm.<br><br>Shall the <b>max. G-PON U/S signal power</b> also be set to "), " dBm?"],
        103: [qsTr("Adjust G-PON D/S threshold?"), qsTr("The new <b>min. G-PON D/S signal power</b> of "),
              qsTr(" dBm <b>is greater than</b> the <b>max. G-PON D/S signal power</b> of "),
              qsTr(" dBm.<br><br>Shall the <b>max. G-PON D/S signal power</b> also be set to "), " dBm?"],
        104: [qsTr("Adjust RF Video threshold?"), qsTr("The new <b>min. RF Video signal power</b> of "),
              qsTr(" dBm <b>is greater than</b> the <b>max. RF Video signal power</b> of "),
              qsTr(" dBm.<br><br>Shall the <b>max. RF Video signal power</b> also be set to "), " dBm?"],
        105: [qsTr("Adjust G-PON U/S threshold?"), qsTr("The new <b>max. G-PON U/S signal power</b> of "),
              qsTr(" dBm <b>is less than</b> the <b>min. G-PON U/S signal power</b> of "),
              qsTr(" dBm.<br><br>Shall the <b>min. G-PON U/S signal power</b> also be set to "), " dBm?"],
        106: [qsTr("Adjust G-PON D/S threshold?"), qsTr("The new <b>max. G-PON D/S signal power</b> of "),
              qsTr(" dBm <b>is less than</b> the <b>min. G-PON D/S signal power</b> of "),
              qsTr(" dBm.<br><br>Shall the <b>min. G-PON D/S signal power</b> also be set to "), " dBm?"],
        107: [qsTr("Adjust RF Video threshold?"), qsTr("The new <b>max. RF Video signal power</b> of "),
              qsTr(" dBm <b>is less than</b> the <b>min. RF Video signal power</b> of "),
              qsTr(" dBm.<br><br>Shall the <b>min. RF Video signal power</b> also be set to "), " dBm?"]
    })

    // A typed value spliced into rich text shows as typed.
    function escaped(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;")
    }
    function questionText(id, typed, other) {
        var q = questions[id]
        var t = escaped(typed)
        return q[1] + t + q[2] + escaped(other) + q[3] + t + q[4]
    }

    // A new name is neither empty nor the prompt.
    readonly property var nameCheck: ({
        refusal: function(text) {
            var name = text.trim()
            if (name.length === 0)
                return qsTr("Please type a name!")
            if (name === locationView.namePrompt)
                return qsTr("Please type a new name!")
            return ""
        }
    })

    // ---- removing ----

    function remove() {
        if (current && current.isEditable && !pending)
            showAsDeletedIndex = list.currentIndex
    }
    function pendingElement() {
        return showAsDeletedIndex >= 0 && showAsDeletedIndex < model.length ? model[showAsDeletedIndex] : null
    }
    // The deletion goes out; the overlay goes with it, so that a refused deletion leaves the row
    // usable, and an accepted one takes the row away when the list is rebuilt.
    function confirmDelete() {
        var element = pendingElement()
        if (element) {
            element.showAsDeleted = false
            actioncontainer.deleteLocation(element.name)
        }
        showAsDeletedIndex = -1
    }
    function undoDelete() {
        var element = pendingElement()
        if (element)
            element.showAsDeleted = false
        showAsDeletedIndex = -1
    }

    // ---- dialogs ----

    function openNameDialog(id, title) {
        var dialog = inputDialogGlobal
        dialog.dialogID = id
        dialog.type = "text"
        dialog.inputLabelText = qsTr("Name")
        dialog.titleText = product + separator + title
        dialog.inputText = ""
        dialog.placeholderText = namePrompt
        dialog.maxInputChars = setupcontainer.maxLocationNameCharacterCount
        dialog.min = undefined
        dialog.max = undefined
        dialog.previousMenu = null
        dialog.check = nameCheck
        dialog.open()
    }
    function openDescriptionDialog(id, title, text, previous) {
        var dialog = inputDialogGlobal
        dialog.dialogID = id
        dialog.type = "text"
        dialog.inputLabelText = qsTr("Description")
        dialog.titleText = title
        dialog.inputText = text
        dialog.placeholderText = id === addLocationDescriptionId ? qsTr("Type new Location description") : ""
        dialog.maxInputChars = setupcontainer.maxLocationDescriptionCharacterCount
        dialog.min = undefined
        dialog.max = undefined
        dialog.previousMenu = previous
        dialog.open()
    }
    function openThresholdDialog(entry, text) {
        var dialog = inputDialogGlobal
        var e = "editorThrsElem" + entry.element
        dialog.dialogID = entry.id
        dialog.type = "double"
        dialog.decimalPlaces = 1
        dialog.inputLabelText = qsTr("Threshold")
        dialog.titleText = product + separator + qsTr("Edit ") + entry.name.replace("\n", " ")
        dialog.inputText = text
        dialog.maxInputChars = 200
        dialog.min = setupcontainer[e + "Min"]
        dialog.max = setupcontainer[e + "Max"]
        dialog.previousMenu = thresholdValueMenu
        dialog.open()
    }

    function dialogOkClicked() {
        var id = Number(inputDialogGlobal.dialogID)
        var text = inputDialogGlobal.inputText
        if (id === addLocationNameId) {
            locationName = text.trim()
            openDescriptionDialog(addLocationDescriptionId, product + separator + qsTr("Add Location"), "", null)
        } else if (id === addLocationDescriptionId) {
            locationDescription = text
            actioncontainer.addLocation(locationName, locationDescription)
        } else if (id === copyLocationNameId) {
            locationName = text.trim()
            actioncontainer.copyLocation(locationName, srcLocationName)
            srcLocationName = ""
        } else if (id === editLocationDescriptionId) {
            actioncontainer.setLocationDescription(setupcontainer.editorThresholdSetLocationName, text)
        } else if (id >= 100 && id <= 107) {
            thresholdOk(id, text)
        } else if (id === 0) {
            console.log("LocationListSubView: inputDialog::onOkClicked(): dialogID wasn't set!")
        }
    }

    // A new bound that crosses the other one asks first; a value that is no number goes to the
    // editor unchanged, which refuses it.
    function thresholdOk(id, text) {
        var entry = entryOfId(id)
        var isMin = entry.element.indexOf("Low") >= 0
        var other = setupcontainer["editorThrsElem" + otherElement(entry.element)]
        var t = Number(text), o = Number(other)
        var crosses = BarGraph.isNumber(text) && BarGraph.isNumber(other) && (isMin ? o < t : o > t)
        if (crosses) {
            // The value menu opened again as the dialog closed: the question comes first.
            thresholdValueMenu.close()
            typedThreshold = text
            questionDialog.dialogID = id
            questionDialog.headerText = questions[id][0]
            questionDialog.messageText = questionText(id, text, other)
            questionDialog.open()
            return
        }
        setupcontainer["editorThrsElem" + entry.element] = text
    }

    // ---- keys ----

    function keyPressed_(event) {
        var key = event.key
        if (key === Qt.Key_B || key === Qt.Key_Back) {
            if (currentShowsOverlay) {
                undoDelete()
                return true
            }
            switchBack()
            return true
        }
        if ((key === Qt.Key_Left || key === Qt.Key_4) && currentShowsOverlay) {
            deleteChoice = "confirm"
            return true
        }
        if ((key === Qt.Key_Right || key === Qt.Key_6) && currentShowsOverlay) {
            deleteChoice = "undo"
            return true
        }
        if (key === Qt.Key_Up || key === Qt.Key_8) {
            if (!currentShowsOverlay && !pending && list.currentIndex > 0)
                list.currentIndex -= 1
            return true
        }
        if (key === Qt.Key_Down || key === Qt.Key_2) {
            if (!currentShowsOverlay && !pending && list.currentIndex < list.count - 1)
                list.currentIndex += 1
            return true
        }
        if (key === Qt.Key_Return || key === Qt.Key_Enter) {
            if (currentShowsOverlay) {
                if (deleteChoice === "confirm")
                    confirmDelete()
                else
                    undoDelete()
            } else {
                editLocationMenu.open()
            }
            return true
        }
        return false
    }

    // ---- the list ----

    Connections {
        target: setupcontainer
        function onEditorThresholdSetLocationNameChanged() {
            if (inputDialogGlobal && inputDialogGlobal.status === "open")
                inputDialogGlobal.cancel()
            editLocationMenu.close()
            thresholdSetSelectionMenu.close()
        }
        // A rebuilt list has no pending deletion.
        function onLocationListModelChanged() {
            locationView.showAsDeletedIndex = -1
        }
    }

    Rectangle {
        anchors.fill: parent
        color: StyleDefines.applicationBackground
        ListView {
            id: list
            objectName: "locationList"
            anchors.fill: parent
            clip: true
            model: locationView.model
            currentIndex: setupcontainer.locationListSelectionIndex
            onCurrentIndexChanged: {
                if (setupcontainer.locationListSelectionIndex !== currentIndex)
                    setupcontainer.locationListSelectionIndex = currentIndex
            }
            delegate: Item {
                id: row
                objectName: "locationRow"
                readonly property QtObject element: modelData
                readonly property bool isCurrent: index === list.currentIndex
                readonly property bool overlayShown: element.showAsDeleted
                width: 320
                height: 48
                Rectangle {
                    anchors.fill: parent
                    color: row.isCurrent && !row.overlayShown ? StyleDefines.listElementBackgroundHighlighted
                                                             : StyleDefines.applicationBackground
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: if (!locationView.pending) list.currentIndex = index
                }
                Column {
                    x: 12
                    width: parent.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    Row {
                        spacing: 8
                        width: parent.width
                        Text {
                            id: nameText
                            objectName: "locationName"
                            width: Math.min(implicitWidth, parent.width - 24)
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            text: row.element.name
                            font.pixelSize: StyleDefines.listTextFontSize
                            font.bold: row.isCurrent
                            color: row.isCurrent ? (row.overlayShown ? StyleDefines.listElementTextDisabled
                                                                      : StyleDefines.listElementTextHighlighted)
                                                 : StyleDefines.listElementText
                        }
                        Image {
                            objectName: "lockPicture"
                            visible: !row.element.isEditable
                            anchors.verticalCenter: nameText.verticalCenter
                            source: row.isCurrent ? "qrc:/ICONS/icons/icons-purple-medium/icon_locked_16x16.png"
                                                  : "qrc:/ICONS/icons/icons-grey-dark/icon_locked_16x16.png"
                        }
                    }
                    Text {
                        objectName: "locationDescription"
                        width: parent.width
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: row.element.description.replace(/[\r\n]+/g, " ")
                        font.pixelSize: StyleDefines.listSubTextFontSize
                        color: row.isCurrent ? (row.overlayShown ? StyleDefines.listElementTextDisabled
                                                                  : StyleDefines.listElementTextLightHighlighted)
                                             : StyleDefines.listElementSubText
                    }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: row.isCurrent && !row.overlayShown ? StyleDefines.listElementBackgroundHighlighted
                                                             : StyleDefines.separatorLine
                }
                // the deletion overlay
                Item {
                    objectName: "deletionOverlay"
                    anchors.fill: parent
                    opacity: row.overlayShown ? 1 : 0
                    visible: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: 200 } }
                    MouseArea { anchors.fill: parent }
                    Row {
                        anchors.right: parent.right
                        height: parent.height - 1
                        DeletionButton {
                            objectName: "confirmButton"
                            text: qsTr("CONFIRM")
                            highlighted: locationView.deleteChoice === "confirm"
                            harmful: true
                            picture: highlighted ? "ICONS/icons/icons-red-medium/icon_trash-not-undoable-full_24x24.png"
                                                 : "ICONS/icons/icons-grey-dark/icon_trash-not-undoable-full_24x24.png"
                            onClicked: locationView.confirmDelete()
                        }
                        DeletionButton {
                            objectName: "undoButton"
                            text: qsTr("UNDO")
                            highlighted: locationView.deleteChoice === "undo"
                            picture: highlighted ? "ICONS/icons/icons-purple-medium/icon_undo_24x24.png"
                                                 : "ICONS/icons/icons-grey-dark/icon_undo_24x24.png"
                            onClicked: locationView.undoDelete()
                        }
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
    }

    // ---- menus ----

    property list<QtObject> editLocationEntries: [
        SelectionElement { selectionName: qsTr("View Details"); buttonType: "string"; icon: "icon_view_24x24.png"; disabled: true },
        SelectionElement {
            selectionName: qsTr("Edit Description"); buttonType: "string"; icon: "icon_description-edit_24x24.png"
            disabled: !setupcontainer.editorIsLocationEditable
        },
        SelectionElement { selectionName: qsTr("Edit Thresholds"); buttonType: "string"; icon: "icon_threshold-edit_24x24.png" }
    ]
    OnScreenListMenu {
        id: editLocationMenu
        objectName: "editLocationMenu"
        name: "editLocationMenu"
        parent: locationView
        mainWindowPointer: locationView.mainWindowPointer
        titleText: locationView.product + locationView.separator + qsTr("Edit Location") + locationView.separator
                   + setupcontainer.editorThresholdSetLocationName
        selectionModel: locationView.editLocationEntries
        function selectionClickedHandler(index, selectionName) {
            if (index === 0) {
                locationView.switchSubView(3)
            } else if (index === 1) {
                var i = setupcontainer.locationListSelectionIndex
                var elements = setupcontainer.locationListModel
                locationView.openDescriptionDialog(locationView.editLocationDescriptionId,
                    locationView.product + locationView.separator + qsTr("Edit Location Description")
                        + locationView.separator + setupcontainer.editorThresholdSetLocationName,
                    i >= 0 && i < elements.length ? elements[i].description : "", editLocationMenu)
            } else if (index === 2) {
                thresholdSetSelectionMenu.open()
            }
        }
    }
    OnScreenListMenu {
        id: thresholdSetSelectionMenu
        objectName: "thresholdSetSelectionMenu"
        name: "thresholdSetSelectionMenu"
        parent: locationView
        mainWindowPointer: locationView.mainWindowPointer
        titleText: locationView.product + locationView.separator + qsTr("Select an ODN class")
        selectionModel: setupcontainer.editorOdnClassListModel
        readonly property int chosen: setupcontainer.editorOdnClassListSelectionIndex
        selectedValue: chosen >= 0 && chosen < selectionModel.length ? selectionModel[chosen].value : ""
        previousMenu: editLocationMenu
        function selectionClickedHandler(index, selectionName) {
            setupcontainer.editorOdnClassListSelectionIndex = index
            thresholdValueMenu.open()
        }
    }
    property list<QtObject> thresholdValueEntries
    Instantiator {
        model: locationView.thresholdEntries
        delegate: SelectionElement {
            readonly property string e: "editorThrsElem" + modelData.element
            selectionName: modelData.name
            buttonType: "string"
            icon: "icon_threshold-edit_24x24.png"
            value: setupcontainer[e]
            disabled: !setupcontainer[e + "IsEditable"]
            visible: modelData.feature === "" || setupcontainer[modelData.feature]
        }
        onObjectAdded: locationView.thresholdValueEntries.push(object)
    }
    OnScreenListMenu {
        id: thresholdValueMenu
        objectName: "thresholdValueMenu"
        name: "thresholdValueMenu"
        parent: locationView
        mainWindowPointer: locationView.mainWindowPointer
        titleText: locationView.product + locationView.separator + qsTr("Edit Thresholds") + locationView.separator
                   + setupcontainer.editorThresholdSetLocationName + locationView.separator + setupcontainer.editorThresholdSetOdnClass
        selectionModel: locationView.thresholdValueEntries
        previousMenu: thresholdSetSelectionMenu
        function selectionClickedHandler(index, selectionName) {
            var entry = locationView.thresholdEntries[index]
            locationView.openThresholdDialog(entry, setupcontainer["editorThrsElem" + entry.element])
        }
    }

    // ---- the question when a new bound crosses the other ----

    MessageDialog {
        id: questionDialog
        objectName: "thresholdQuestionDialog"
        parent: locationView
        mainWindowPointer: locationView.mainWindowPointer
        anchors.fill: parent
        z: GlobalDefines.dialogLayer
        visible: false
        button1Text: qsTr("YES")
        button2Text: qsTr("NO")
        onButton1Click: {
            var entry = locationView.entryOfId(Number(dialogID))
            close()
            // The other bound first, so that the edited one never crosses it.
            setupcontainer["editorThrsElem" + locationView.otherElement(entry.element)] = locationView.typedThreshold
            setupcontainer["editorThrsElem" + entry.element] = locationView.typedThreshold
            thresholdValueMenu.open()
        }
        onButton2Click: {
            var entry = locationView.entryOfId(Number(dialogID))
            close()
            locationView.openThresholdDialog(entry, locationView.typedThreshold)
        }
    }
}
