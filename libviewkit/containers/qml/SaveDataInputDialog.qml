import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// The store dialog. Opened with saveID it first stores the current results in a temporary
// result set; Save moves that set under the label in the text field. Reopened with summary set
// it shows what was stored and closes by itself.
Dialog {
    id: saveDialog
    property bool saveID: false
    property bool summary: false
    property int summaryTicks: 0
    readonly property bool workflow: setupcontainer.uiMode === "WORKFLOW"
    readonly property string label: workflow ? setupcontainer.currentLabelStoreName
                                             : setupcontainer.projectIdPrefix + setupcontainer.projectIdNumber
    // The label of the last save, shown by the summary.
    property string storedLabel: ""
    titleText: summary ? qsTr("Stored") : qsTr("Save")
    showCancelButton: !summary
    showOkButton: !summary
    timeout: summary
    timeoutInterval: 500
    ready: !summary || summaryTicks >= 4

    function open_() {
        summaryTicks = 0
        // The label is the project's as it stands, also one that holds results already (the
        // fiber id typed for a re-test): a store under it takes the label's next number, and the
        // counts below tell what the label holds.
        if (saveID && !summary)
            actioncontainer.WriteStorageImmediate()
    }

    function increment(step) {
        if (!workflow)
            setupcontainer.projectIdNumber = setupcontainer.countedOn(setupcontainer.projectIdNumber, step)
    }

    // Save: the label in the field is the one stored; with auto-increment the project moves on.
    function ok() {
        if (summary) {
            close()
            return
        }
        var stored = label
        // Without its measurement process nothing is stored: the user who asked is told.
        if (stored.length > 0 && typeof measAppWatcher !== "undefined" && !measAppWatcher.running) {
            close()
            if (mainWindowPointer)
                mainWindowPointer.storeRefusedWithoutProcess()
            return
        }
        storedLabel = stored
        // Nothing to store (or the process is going away): the label stays where it is.
        if (stored.length > 0 && !setupcontainer.storageAvailable) {
            if (mainWindowPointer)
                mainWindowPointer.storeAskedWhileUnavailable()
            return
        }
        if (setupcontainer.projectAutoInc)
            setupcontainer.projectIdNumber = setupcontainer.countedOn(setupcontainer.projectIdNumber, 1)
        if (stored.length === 0)
            return
        if (mainWindowPointer)
            mainWindowPointer.storeUnderLabel(stored)
    }

    // True for the count of the application that stores (its own GUI's id, in any case).
    function ownCount(appId) {
        return String(appId).toUpperCase() === String(setupcontainer.appID).toUpperCase()
    }

    // The counts in the order of the list, the storing application's own first, so that it is
    // in view however many applications there are.
    readonly property var countRows: {
        var model = setupcontainer.linkDataCountModel
        var own = [], others = []
        for (var i = 0; i < model.length; ++i)
            (ownCount(model[i].selectionName) ? own : others).push(model[i])
        return own.concat(others)
    }

    // The name of an application in the count list; two applications of one name are told
    // apart by their ids.
    function countName(appId) {
        var name = setupcontainer.appName(appId) || appId
        var model = setupcontainer.linkDataCountModel
        for (var i = 0; i < model.length; ++i) {
            var other = model[i].selectionName
            if (other !== appId && (setupcontainer.appName(other) || other) === name)
                return name + " (" + appId + ")"
        }
        return name
    }

    function keyPressed_(event) {
        if (summary)
            return false
        switch (event.key) {
        case Qt.Key_Return:
        case Qt.Key_Enter:
            ok()
            return true
        case Qt.Key_Up:
        case Qt.Key_Plus:
            increment(1)
            return true
        case Qt.Key_Down:
        case Qt.Key_Minus:
            increment(-1)
            return true
        }
        return false
    }

    Timer {
        interval: 500
        repeat: true
        running: saveDialog.summary && saveDialog.status === "open"
        onTriggered: saveDialog.summaryTicks++
    }

    Column {
        id: column
        width: parent.width
        spacing: 8 * saveDialog.mag
        Text {
            id: projectText
            text: qsTr("Project") + ": " + setupcontainer.projectName
            textFormat: Text.PlainText
            color: saveDialog.guiVersion === 2 ? StyleDefines.applicationText : StyleDefines.white
            font.pixelSize: StyleDefines.fontSizeNormal * saveDialog.mag
        }
        Row {
            id: labelRow
            width: parent.width
            spacing: 6 * saveDialog.mag
            MenuButton {
                width: 44 * saveDialog.mag; height: 40 * saveDialog.mag
                buttonText: "-"
                visible: !saveDialog.summary
                disabled: saveDialog.workflow
                onButtonClick: saveDialog.increment(-1)
            }
            Rectangle {
                width: parent.width - (saveDialog.summary ? 0 : 100 * saveDialog.mag)
                height: 40 * saveDialog.mag
                color: StyleDefines.white
                border.color: StyleDefines.middleGrey
                Text {
                    objectName: "labelText"
                    anchors.fill: parent
                    anchors.margins: 6 * saveDialog.mag
                    verticalAlignment: Text.AlignVCenter
                    text: saveDialog.summary ? saveDialog.storedLabel : saveDialog.label
                    elide: Text.ElideLeft
                    // as it is stored, never as markup
                    textFormat: Text.PlainText
                    color: StyleDefines.black
                    font.pixelSize: StyleDefines.fontSizeLarge * saveDialog.mag
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: !saveDialog.workflow && !saveDialog.summary
                    onClicked: if (saveDialog.mainWindowPointer) saveDialog.mainWindowPointer.showFiberIDInput()
                }
            }
            MenuButton {
                width: 44 * saveDialog.mag; height: 40 * saveDialog.mag
                buttonText: "+"
                visible: !saveDialog.summary
                disabled: saveDialog.workflow
                onButtonClick: saveDialog.increment(1)
            }
        }
        // Results already stored under this label, per application: a list that stays above the
        // dialog's buttons and scrolls when it is longer than the room left there.
        ListView {
            id: countList
            objectName: "storedCountList"
            width: parent.width
            height: Math.max(0, Math.min(contentHeight, saveDialog.contentSpace - projectText.height
                                         - labelRow.height - 2 * column.spacing))
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            model: saveDialog.countRows
            delegate: Text {
                objectName: saveDialog.ownCount(modelData.selectionName) ? "ownStoredCount" : "storedCount"
                text: saveDialog.countName(modelData.selectionName) + ": " + modelData.value
                color: saveDialog.guiVersion === 2 ? StyleDefines.listSubText : StyleDefines.white
                font.pixelSize: StyleDefines.fontSizeSmall * saveDialog.mag
            }
        }
    }
}
