import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The instrument's identification from its device data.
Page {
    id: page
    pageId: "home.help.deviceinfo"
    titleText: qsTr("Device Info")
    titleIconFile: "icon_configuration_15x15.png"
    defaultFocusItem: list

    property list<ModelItem> rows: [
        ModelItem { caption: qsTr("Instrument Name"); iconFile: "icon_circle_26x26.png"; iconText: "IN"; type: ModelItem.InfoItem; text: viewAdapter.instrumentName },
        ModelItem { caption: qsTr("Instrument Number"); iconFile: "icon_circle_26x26.png"; iconText: "IN"; type: ModelItem.InfoItem; text: viewAdapter.instrumentNumber },
        ModelItem { caption: qsTr("Serial Number"); iconFile: "icon_circle_26x26.png"; iconText: "SN"; type: ModelItem.InfoItem; text: viewAdapter.instrumentSerialNumber },
        ModelItem { caption: qsTr("Calibration Date"); iconFile: "icon_circle_26x26.png"; iconText: "CD"; type: ModelItem.InfoItem; text: viewAdapter.instrumentCalibrationDate },
        ModelItem { caption: qsTr("Software Version"); iconFile: "icon_circle_26x26.png"; iconText: "SV"; type: ModelItem.InfoItem; text: viewAdapter.instrumentSoftwareVersionNumber },
        ModelItem { caption: qsTr("Hardware Version"); iconFile: "icon_circle_26x26.png"; iconText: "HV"; type: ModelItem.InfoItem; text: viewAdapter.instrumentHardwareVersionNumber },
        ModelItem { caption: qsTr("Hardware Revision"); iconFile: "icon_circle_26x26.png"; iconText: "HR"; type: ModelItem.InfoItem; text: viewAdapter.instrumentHardwareRevision }
    ]

    ListViewControl {
        id: list
        anchors.fill: parent
        model: page.rows
        delegate: ModelItemDelegate { }
    }
}
