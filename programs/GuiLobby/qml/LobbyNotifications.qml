import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Framework.Components.Base 1.0
import "LobbyText.js" as LobbyText

// The main page's notifications of a received workflow task, of the export to a USB stick and
// of the inspection-result import from a partner unit.
Item {
    id: root
    property var adapter: typeof viewAdapter !== "undefined" ? viewAdapter : null
    readonly property var popup: ApplicationWindow.notificationPopup
    readonly property var style: styleProbe.style

    AbstractUiItem { id: styleProbe; visible: false }

    function show(text, colour, timeout, canDismiss) {
        if (popup)
            popup.show(text, colour, timeout === undefined ? 0 : timeout, canDismiss === undefined ? true : canDismiss)
    }
    function hide() { if (popup) popup.hide() }

    Connections {
        target: root.adapter
        ignoreUnknownSignals: true

        function onPlwkWrprTaskInfoChanged() {
            var info = root.adapter.plwkWrprTaskInfo
            var status = info.status === undefined ? "" : String(info.status)
            var text = ""
            var colour = "green"
            if (status === "created") {
                text = qsTr("Received <b>new</b> label list ")
            } else if (status === "changed") {
                text = qsTr("Received <b>changed</b> label list ")
            } else if (status === "failed") {
                text = qsTr("Received <b>invalid</b> label list ")
                colour = "red"
                console.log("WARN: Invalid task assignment. Error message:", info.errMsg)
            } else {
                console.log("WARN: Unhandled plwkWrprTaskInfo.status case " + status)
            }
            var cableSet = info.cableSetName === undefined ? "" : info.cableSetName
            // Why a task was refused, or what the technician has to do before testing it.
            var message = info.errMsg === undefined ? "" : String(info.errMsg)
            text += "<b>" + LobbyText.escaped(cableSet) + "</b>"
            if (message !== "")
                text += "<br>" + LobbyText.escaped(message)
            root.show(text, colour, message === "" ? 5000 : 10000)
        }
        function onIsExportingStorageToUsbChanged() {
            if (root.adapter.isExportingStorageToUsb)
                root.show("Exporting storage data to USB drive...", root.style.colorBlueMedium, 0, false)
            else
                root.hide()
        }
        function onStorageExportFailed() {
            root.show(qsTr("Export to the USB drive failed."), root.style.colorRedMedium, 0, true)
        }
        function onStorageExportDone(destination) {
            root.show(qsTr("Data exported to %1").arg(LobbyText.escaped(destination)),
                      root.style.notificationPopupBackgroundColor, 0, true)
        }
        function onIsImportingInspectionResultsFromAcmChanged() {
            var importing = root.adapter.isImportingInspectionResultsFromAcm
            console.log("isImportingInspectionResultsFromAcmChanged", importing)
            if (importing && root.adapter.importingInspectionResultsFromAcmState === "CONNECTED")
                root.show("Importing inspection results...", root.style.colorBlueMedium)
            else if (!importing && root.adapter.importingInspectionResultsFromAcmError === "NO_ERROR")
                root.show("Successfully imported inspection results from other unit.", root.style.notificationPopupBackgroundColor, 3000)
        }
        function onImportingInspectionResultsFromAcmErrorChanged() {
            var error = root.adapter.importingInspectionResultsFromAcmError
            console.log("importingInspectionResultsFromAcmErrorChanged", error)
            if (error === "NO_ERROR") {
                if (!root.adapter.isImportingInspectionResultsFromAcm)
                    root.hide()
            } else if (error === "IFACE_ERR") {
                root.show("Couldn't connect with the other unit.", root.style.colorRedMedium)
            } else if (error === "PIC_ERROR") {
                root.show("Couldn't import the inspection results.", root.style.colorRedMedium)
            } else {
                root.show("Importing inspection results failed. Error " + LobbyText.escaped(error), root.style.colorRedMedium)
            }
        }
        function onImportingInspectionResultsFromAcmStateChanged() {
            var state = root.adapter.importingInspectionResultsFromAcmState
            console.log("importingInspectionResultsFromAcmStateChanged", state)
            if (state === "WAITING_FOR_CONECTION")
                root.show("Waiting for USB connection to other unit.", root.style.colorBlueMedium)
            else if (root.adapter.importingInspectionResultsFromAcmError === "NO_ERROR"
                     && !root.adapter.isImportingInspectionResultsFromAcm)
                root.hide()
        }
    }
}
