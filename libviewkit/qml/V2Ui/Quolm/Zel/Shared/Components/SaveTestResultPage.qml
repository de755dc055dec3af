import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// Saving a test result under the active project's next label (pushed with the id "saveresult").
Page {
    id: root
    property var adapter: typeof viewAdapter !== "undefined" ? viewAdapter : null
    readonly property var project: adapter ? adapter.activeProject : null
    readonly property bool workflow: project ? project.type === "WORKFLOW" : false
    // The label's number as its digits (an adapter whose project has no digits gives its index).
    readonly property string labelNumber: !project ? "" : project.labelIdNumber !== undefined ? project.labelIdNumber
                                                                                             : String(project.labelIdIndex)
    readonly property string label: !project ? "" : workflow ? adapter.activeLabelName : project.labelIdPrefix + labelNumber
    property bool saving: false
    titleText: adapter ? adapter.activeProjectName : ""
    titleIconFile: "icon_folder_15x15.png"
    defaultFocusItem: saveButton

    // The grid has six cells and the maps may list more applications: the storing application's
    // own count first, then those with tests under the label, then the rest, as many as fit
    // (cells beyond the grid would be stacked unplaced over its first cell).
    readonly property int cellCount: 6
    readonly property var counts: {
        var items = adapter && adapter.storedTestCountMapDataModel ? adapter.storedTestCountMapDataModel : []
        var own = [], stored = [], others = []
        for (var i = 0; i < items.length; ++i) {
            var d = items[i] ? items[i].data : null
            if (!d)
                continue
            (d.isCurrentApp === true ? own : Number(d.count) > 0 ? stored : others).push(items[i])
        }
        return own.concat(stored, others).slice(0, cellCount)
    }

    // How long Save waits for the measurement process to end writing the test's temporary
    // result set (it does so at the end of its next measurement cycle) before the user is told
    // that nothing was saved.
    property int storingWaitMs: 20000
    // The label being saved, while a save runs.
    property string savingLabel: ""

    // A label inside the rich text of a notification, shown as typed.
    function escaped(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;")
    }
    // A name in the heading: at most 24 characters, a longer one shortened in its middle so that
    // its start and its end (a label's number) show.
    function shortened(text) {
        var s = String(text)
        return s.length > 24 ? s.substring(0, 11) + "\u2026" + s.substring(s.length - 12) : s
    }
    // The label's number one step on (Incr. ID +1, Decr. ID -1, never below zero), counted as
    // every store dialog counts it; an adapter's project without the digits counts its index.
    function stepNumber(step) {
        if (!project)
            return
        if (typeof project.labelIdNumberCounted === "function")
            project.labelIdNumber = project.labelIdNumberCounted(step)
        else if (step > 0 || project.labelIdIndex > 0)
            project.labelIdIndex = project.labelIdIndex + step
    }
    function notify(text, color, ms) {
        if (ApplicationWindow.notificationPopup)
            ApplicationWindow.notificationPopup.show(text, color, ms)
    }
    function save() {
        if (!adapter || saving)
            return
        saving = true
        savingLabel = label
        // The process takes the rename only once the temporary set is written.
        if (adapter.isStoringTestResults) {
            notify(qsTr("Saving <strong>") + escaped(savingLabel) + qsTr("</strong> ..."), root.style.notificationPopupBackgroundColor, storingWaitMs)
            storingWait.start()
            return
        }
        rename()
    }
    function rename() {
        storingWait.stop()
        // (an adapter whose storeRename gives nothing is taken at its word)
        if (adapter.storeRename(savingLabel) === false) {
            notSaved()
            return
        }
        notify(qsTr("Saved <strong>") + escaped(savingLabel) + qsTr("</strong> successfully."), root.style.notificationPopupBackgroundColor, 3000)
        doneTimer.start()
    }
    // Nothing saved: the page stays, so that Save can be pressed again.
    function notSaved() {
        saving = false
        notify(qsTr("Test result <strong>") + escaped(savingLabel) + qsTr("</strong> couldn't be saved."), root.style.colorRedMedium, 3000)
    }
    Connections {
        target: root.adapter
        ignoreUnknownSignals: true
        function onIsStoringTestResultsChanged() {
            if (storingWait.running && !root.adapter.isStoringTestResults)
                root.rename()
        }
    }
    Timer {
        id: storingWait
        interval: root.storingWaitMs
        onTriggered: root.notSaved()
    }
    Timer {
        id: doneTimer
        interval: 2000
        onTriggered: {
            ApplicationWindow.popPage("saveresult")
            if (root.project && root.project.labelIdAutoIncrement)
                root.stepNumber(1)
            if (root.adapter && root.adapter.activeProjectType === "WORKFLOW")
                root.adapter.setVisibleAppId("SYSTEM")
        }
    }
    Keys.onReleased: {
        if ((event.key === Qt.Key_S || event.key === Qt.Key_F5) && !event.isAutoRepeat) {
            event.accepted = true
            root.save()
        }
    }
    dialogs: [
        AlphanumericInputDialog {
            id: prefixDialog
            onAccepted: if (root.project) root.project.labelIdPrefix = newValue
        }
    ]
    Column {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6
        ItemDelegate {
            objectName: "labelRow"
            width: parent.width
            // shown as it is stored, never as markup; a long one keeps its start and its number
            textFormat: Text.PlainText
            textElide: Text.ElideMiddle
            lineSpacing: 2
            caption: qsTr("Label") + (root.project && root.project.labelIdAutoIncrement ? "  |  " + qsTr("Auto Increment") : "")
            text: root.label
            onClicked: if (!root.workflow && root.project)
                prefixDialog.open({ "dialogId": "EDIT_LABEL_PREFIX", "titleText": qsTr("Set label prefix"),
                                    "inputHint": qsTr("Please enter the label prefix."), "inputText": root.project.labelIdPrefix })
        }
        // Two lines at most, so that the counts and the keys below stay on the page.
        Text {
            objectName: "storedTestsHeading"
            width: parent.width
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            maximumLineCount: 2
            elide: Text.ElideRight
            textFormat: Text.StyledText
            font.pixelSize: root.style.fontPixelSizeM
            color: root.style.primaryTextColor
            text: qsTr("Stored Tests with Label: <strong>") + root.escaped(root.shortened(root.label)) + qsTr("</strong> in Project: <strong>")
                  + root.escaped(root.shortened(root.titleText)) + "</strong>"
        }
        // The tests stored under the label per application, two to a row: each cell as wide as
        // half the page, so that the application's name and its count show whole. Applications
        // that share a name are told apart by their ids ("Powermeter" and "(MPOPOWER)"): the id
        // shows whole, and a name too long for the rest of the cell is set smaller, and only then
        // cut short, so that two cells never read alike.
        Grid {
            id: countGrid
            objectName: "storedCountGrid"
            width: parent.width
            columns: 2
            rows: 3
            spacing: 4
            Repeater {
                model: root.counts
                Rectangle {
                    width: (countGrid.width - countGrid.spacing) / 2; height: 18
                    readonly property bool current: modelData.data.isCurrentApp === true
                    // Dark text on the light grey and the green, white on the blue.
                    readonly property color textColor: current && !root.saving ? root.style.colorWhite
                                                       : current ? root.style.colorBlack : root.style.colorGreyDark
                    color: current ? (root.saving ? root.style.colorGreenMedium : root.style.colorBlueMedium) : root.style.colorGreyLight
                    // (an adapter without the two parts gives the whole name)
                    readonly property string title: modelData.data.appTitle !== undefined ? modelData.data.appTitle : modelData.data.appName
                    readonly property string tag: modelData.data.appTag ? modelData.data.appTag : ""
                    Text {
                        objectName: "storedCountName"
                        anchors.left: parent.left; anchors.leftMargin: 4
                        anchors.right: tagText.visible ? tagText.left : countText.left
                        anchors.rightMargin: tagText.visible ? 3 : 4
                        anchors.top: parent.top; anchors.bottom: parent.bottom
                        verticalAlignment: Text.AlignVCenter
                        text: parent.title
                        elide: Text.ElideRight
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: root.style.fontPixelSizeXS
                        font.pixelSize: root.style.fontPixelSizeM
                        color: parent.textColor
                    }
                    Text {
                        id: tagText
                        objectName: "storedCountTag"
                        visible: parent.tag !== ""
                        anchors.right: countText.left; anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        text: "(" + parent.tag + ")"
                        font.pixelSize: root.style.fontPixelSizeXS
                        color: parent.textColor
                    }
                    Text {
                        id: countText
                        objectName: "storedCount"
                        anchors.right: parent.right; anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.data.count
                        font.pixelSize: root.style.fontPixelSizeM
                        color: parent.textColor
                    }
                }
            }
        }
        Row {
            spacing: 4
            PushButton { id: decrButton; objectName: "decrButton"; text: qsTr("Decr. ID"); iconFile: "icon_remove_24x24.png"; isDisabled: root.workflow
                         onClicked: root.stepNumber(-1)
                         KeyNavigation.right: incrButton; KeyNavigation.left: saveButton }
            PushButton { id: incrButton; objectName: "incrButton"; text: qsTr("Incr. ID"); iconFile: "icon_add_24x24.png"; isDisabled: root.workflow
                         onClicked: root.stepNumber(1)
                         KeyNavigation.right: saveButton; KeyNavigation.left: decrButton }
            PushButton { id: saveButton; objectName: "saveButton"; text: qsTr("Save"); iconFile: "icon_checkmark_24x24.png"; onClicked: root.save()
                         KeyNavigation.right: decrButton; KeyNavigation.left: incrButton }
        }
    }
}
