import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// Help: the way to the device information.
Page {
    id: page
    pageId: "home.help"
    titleText: qsTr("Device Settings") + ApplicationWindow.statusBar.titleSeparator + qsTr("Help")
    titleIconFile: "icon_configuration_15x15.png"
    defaultFocusItem: list

    // Pages are pushed through the page's own window (model and menu items are no items of it).
    function openPage(pageId, source, properties) {
        ApplicationWindow.pushPage(pageId, source, properties === undefined ? {} : properties)
    }

    property list<ModelItem> rows: [
        ModelItem {
            text: qsTr("Device Info")
            iconFile: "icon_circle_26x26.png"
            iconText: "DI"
            type: ModelItem.DetailItem
            description: "SN " + viewAdapter.instrumentSerialNumber + ", SW " + viewAdapter.instrumentSoftwareVersionNumber
            onTriggered: page.openPage("home.help.deviceinfo", "qrc:/DeviceInfoPage.qml")
        }
    ]

    ListViewControl {
        id: list
        anchors.fill: parent
        model: page.rows
        delegate: ModelItemDelegate { }
    }
}
