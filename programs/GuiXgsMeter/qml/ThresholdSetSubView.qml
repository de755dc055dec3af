import QtQuick 2.12
import "Keyboard.js" as Keyboard

// The thresholds of the current set, one column per wavelength (1, 2, 4, 5, 3): select, save
// under a name, delete, and edit each threshold.
SubView {
    id: thresholdView
    objectName: "thresholdSetSubView"
    color: "#303c48"
    resultTimerRunning: false
    property string thresholdSetName: setupcontainer.thresholdSetName
    readonly property var order: [1, 2, 4, 5, 3]
    readonly property var kinds: ["Over", "Pass", "Warn"]
    property alias keyGrid: grid
    // Height of one zone of the left column.
    readonly property real zoneHeight: (table.height - 3 * 4 - 1) / 4

    titleText: "Set:" + " " + thresholdSetName
    button1Text: qsTr("Select\nSet")
    button2Text: qsTr("Save Set\nas")
    button3Text: qsTr("Delete\nSet")
    button6Text: ""

    onButton1Click: setMenu.open()
    onButton2Click: openInput(16, "text", qsTr("Threshold Set Name"), thresholdSetName, undefined, undefined)
    onButton3Click: {
        infoDialog.dialogID = 2
        infoDialog.showCancelButton = true
        infoDialog.infoText = qsTr("Delete Threshold Set %1?").arg(thresholdSetName)
        infoDialog.open()
    }

    // The keyboard highlight is on whenever the view opens.
    onVisibleChanged: if (visible) Keyboard.highlight(true)

    function openInput(id, type, label, text, min, max) {
        var dialog = inputDialogGlobal
        dialog.dialogID = id
        dialog.type = type
        dialog.titleText = label
        dialog.inputLabelText = label
        dialog.min = min
        dialog.max = max
        dialog.inputText = text
        dialog.previousMenu = null
        dialog.open()
    }

    function showInfo(text) {
        infoDialog.dialogID = 1
        infoDialog.showCancelButton = false
        infoDialog.infoText = text
        infoDialog.open()
    }

    // A tap on a threshold: it gets the highlight and its input opens.
    function editThreshold(kind, n, button) {
        Keyboard.highlight(false)
        button.highlighted = true
        var id = n + 5 * kinds.indexOf(kind)
        var label = qsTr("Threshold " + kind + " " + setupcontainer["wlen" + n] + " nm [dBm]")
        openInput(id, "double", label, setupcontainer["thrs" + kind + "Wlen" + n],
                  setupcontainer["referenceWlen" + n + "Min"], setupcontainer["referenceWlen" + n + "Max"])
    }

    function dialogOkClicked() {
        var dialog = inputDialogGlobal
        var id = Number(dialog.dialogID)
        if (id >= 1 && id <= 15) {
            var kind = kinds[Math.floor((id - 1) / 5)]
            setupcontainer["thrs" + kind + "Wlen" + ((id - 1) % 5 + 1)] = dialog.inputText
        } else if (id === 16) {
            var name = dialog.inputText
            var outcome = setupcontainer.thresholdSetEditor.saveAs(name)
            if (outcome === "exists")
                showInfo(qsTr("Threshold Set %1 already exists!\n").arg(name))
            else if (outcome === "failed")
                showInfo(qsTr("Threshold Set %1 could not be saved!").arg(name))
        }
    }

    function keyPressed_(event) {
        if (event.key === Qt.Key_B || event.key === Qt.Key_Back) {
            setupcontainer.thresholdSetEditor.saveActive()
            switchBack()
            return true
        }
        var column = -1
        var keys = Keyboard.gridKeys()
        for (var i = 0; i < keys.length; ++i) {
            if (keys[i].highlighted)
                column = i % 5
        }
        if (event.key === Qt.Key_Right) {
            if (column === 2)
                flick.contentX = flick.contentWidth - flick.width
            else if (column === 4 && !event.isAutoRepeat)
                flick.contentX = 0
        } else if (event.key === Qt.Key_Left) {
            if (column === 2)
                flick.contentX = 0
            else if (column === 0 && !event.isAutoRepeat)
                flick.contentX = flick.contentWidth - flick.width
        }
        return Keyboard.keysPressed(event)
    }

    Item {
        id: table
        anchors.fill: parent

        Column {
            id: zones
            width: parent.width / 4
            anchors.top: parent.top
            anchors.topMargin: 0
            ThresholdLabel { width: parent.width; height: thresholdView.zoneHeight; text: "HIGH"; markColor: "red"; showLess: false }
            Rectangle { width: parent.width; height: 4; color: "darkgrey" }
            ThresholdLabel { width: parent.width; height: thresholdView.zoneHeight; text: "PASS"; markColor: "green" }
            Rectangle { width: parent.width; height: 4; color: "darkgrey" }
            ThresholdLabel { width: parent.width; height: thresholdView.zoneHeight; text: "WARN"; markColor: "yellow" }
            Rectangle { width: parent.width; height: 4; color: "darkgrey" }
            ThresholdLabel { width: parent.width; height: thresholdView.zoneHeight; text: "FAIL"; markColor: "red"; showGreaterEqual: false }
        }
        Rectangle { anchors.left: zones.right; width: 1; height: parent.height; color: "darkgrey" }

        Flickable {
            id: flick
            objectName: "thresholdFlick"
            anchors.left: zones.right
            anchors.leftMargin: 1
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            contentWidth: 5 * 65 + 6 * 10
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            clip: true

            // Each heading centred over its 65-pixel column, with the 10-pixel gaps beside it to
            // spare (a heading is a little wider than its column).
            Row {
                x: 5
                Repeater {
                    model: thresholdView.order
                    Text {
                        width: 75
                        horizontalAlignment: Text.AlignHCenter
                        text: setupcontainer["wlen" + modelData] + " " + qsTr("nm")
                        font.pixelSize: 15
                        color: "#E4E1E6"
                    }
                }
            }
            Grid {
                id: grid
                objectName: "thresholdGrid"
                x: 10
                y: thresholdView.zoneHeight + 2 - 20
                columns: 5
                columnSpacing: 10
                rowSpacing: thresholdView.zoneHeight + 4 - 40
                Repeater {
                    model: 15
                    MenuButton {
                        property string kind: thresholdView.kinds[Math.floor(index / 5)]
                        property int n: thresholdView.order[index % 5]
                        objectName: "threshold" + kind + n
                        width: 65
                        height: 40
                        buttonText: setupcontainer["thrs" + kind + "Wlen" + n]
                        signal clicked(string text)
                        onButtonClick: thresholdView.editThreshold(kind, n, this)
                        onClicked: thresholdView.editThreshold(kind, n, this)
                    }
                }
            }
        }
        ScrollBar {
            flickable: flick
            vertical: false
            anchors.left: flick.left
            anchors.right: flick.right
            anchors.bottom: parent.bottom
        }
    }

    OnScreenListMenu {
        id: setMenu
        objectName: "thresholdSetMenu"
        parent: thresholdView
        mainWindowPointer: thresholdView.mainWindowPointer
        titleText: qsTr("Select Threshold Set")
        selectionModel: setupcontainer.thrsSelectionModel
        selectedValue: thresholdView.thresholdSetName
        function selectionClickedHandler(index, selectionName) {
            var left = thresholdView.thresholdSetName
            var outcome = setupcontainer.thresholdSetEditor.select(selectionName)
            if (outcome === "failed")
                Qt.callLater(thresholdView.showInfo, qsTr("Threshold Set %1 could not be selected!").arg(selectionName))
            else if (outcome === "unsaved")
                Qt.callLater(thresholdView.showInfo, qsTr("Threshold Set %1 could not be saved!").arg(left))
        }
    }

    InfoDialog {
        id: infoDialog
        objectName: "thresholdInfoDialog"
        parent: thresholdView
        mainWindowPointer: thresholdView.mainWindowPointer
        onOkClicked: {
            var id = Number(dialogID)
            if (id === 2) {
                var name = thresholdView.thresholdSetName
                var outcome = setupcontainer.thresholdSetEditor.deleteActive()
                if (outcome === "reset")
                    Qt.callLater(thresholdView.showInfo, qsTr("Threshold Set default has been replaced by initial values!"))
                else if (outcome === "failed")
                    Qt.callLater(thresholdView.showInfo, qsTr("Threshold Set %1 could not be deleted!").arg(name))
            } else if (id === 0) {
                console.log("***************************************************")
                console.log("ThresholdSetSubView.qml infoDialog::onOkClicked() Error!!! dialogID wasn't set!")
                console.log("***************************************************")
            }
        }
    }
}
