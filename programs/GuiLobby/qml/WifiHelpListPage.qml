import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The Wi-Fi modes explained: access point and ad-hoc.
Page {
    id: page
    pageId: "home.wifisettings.wifihelplist"
    titleText: qsTr("Help")
    titleIconFile: "icon_job-management_15x15.png"
    defaultFocusItem: list

    // Pages are pushed through the page's own window (model and menu items are no items of it).
    function openPage(pageId, source, properties) {
        ApplicationWindow.pushPage(pageId, source, properties === undefined ? {} : properties)
    }

    property list<ModelItem> rows: [
        ModelItem {
            text: qsTr("Access Point Mode")
            iconFile: "icon_circle_26x26.png"
            iconText: "APM"
            type: ModelItem.DetailItem
            onTriggered: page.openPage("home.wifisettings.wifihelplist.wifihelp", "qrc:/WifiHelpPage.qml",
                                                    { "wifiMode": "AP" })
        },
        ModelItem {
            text: qsTr("Ad-Hoc Mode")
            iconFile: "icon_circle_26x26.png"
            iconText: "AHM"
            type: ModelItem.DetailItem
            onTriggered: page.openPage("home.wifisettings.wifihelplist.wifihelp", "qrc:/WifiHelpPage.qml",
                                                    { "wifiMode": "ADHOC" })
        }
    ]

    ListViewControl {
        id: list
        anchors.fill: parent
        model: page.rows
        delegate: ModelItemDelegate { }
    }
}
