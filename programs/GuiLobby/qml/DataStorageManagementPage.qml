import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// Export of the stored results to a USB stick and import of a partner's inspection results.
Page {
    id: root
    objectName: "dataStorageManagementPage"
    property var adapter: typeof viewAdapter !== "undefined" ? viewAdapter : null
    titleText: qsTr("Data Storage")
    titleIconFile: "icon_configuration_15x15.png"
    defaultFocusItem: list

    ModelItem {
        id: exportItem
        text: qsTr("Export Results to USB"); description: qsTr("CSV and Memory Image")
        iconFile: "icon_circle_26x26.png"; iconText: "ERU"; type: ModelItem.ActionItem
        disabled: !(root.adapter && root.adapter.isUsbMemoryAvailable)
        onTriggered: if (!disabled && root.adapter) root.adapter.exportStorageToUsb("ALL")
    }
    ModelItem {
        id: importItem
        text: qsTr("Import Inspection Results"); description: qsTr("Imports insp. results from other unit.")
        iconFile: "icon_circle_26x26.png"; iconText: "IIR"; type: ModelItem.ActionItem
        visible: root.adapter ? root.adapter.canImportInspectionResults === true : false
        onTriggered: if (visible && root.adapter) root.adapter.importInspectionResultsFromAcm()
    }
    ListViewControl {
        id: list
        objectName: "dataStorageList"
        anchors.fill: parent
        focus: true
        model: [exportItem, importItem]
        delegate: ModelItemDelegate { }
    }
}
