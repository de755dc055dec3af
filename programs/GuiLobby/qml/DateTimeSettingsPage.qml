import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import "qrc:/V2Ui/Quolm/Zel/Framework/Components/Js/Utilities.js" as Utilities

// Date, time and their formats.
Page {
    id: page
    pageId: "home.devicesettings.datetimesettings"
    titleText: qsTr("Date & Time")
    titleIconFile: "icon_configuration_15x15.png"
    defaultFocusItem: list

    // Pages are pushed through the page's own window (model and menu items are no items of it).
    function openPage(pageId, source, properties) {
        ApplicationWindow.pushPage(pageId, source, properties === undefined ? {} : properties)
    }

    property alias list: list
    property alias selectionDialog: selectionDialog

    property list<ModelItem> dateFormatItems: [
        ModelItem { value: "MM/DD/YYYY"; text: "MM/DD/YYYY" },
        ModelItem { value: "DD.MM.YYYY"; text: "DD.MM.YYYY" },
        ModelItem { value: "DD/MM/YYYY"; text: "DD/MM/YYYY" },
        ModelItem { value: "YYYY/MM/DD"; text: "YYYY/MM/DD" },
        ModelItem { value: "YYYY-MM-DD"; text: "YYYY-MM-DD" }
    ]
    property list<ModelItem> timeFormatItems: [
        ModelItem { value: "12H"; text: qsTr("12 hours") },
        ModelItem { value: "24H"; text: qsTr("24 hours") }
    ]

    property list<ModelItem> rows: [
        ModelItem {
            id: dateRow
            caption: qsTr("Date")
            iconFile: "icon_circle_26x26.png"
            iconText: "D"
            type: ModelItem.EditItem
            onTriggered: page.openPage("home.devicesettings.datetimesettings.datesettings",
                                                    "qrc:/DateSettingsPage.qml")
        },
        ModelItem {
            caption: qsTr("Date Format")
            iconFile: "icon_circle_26x26.png"
            iconText: "DF"
            type: ModelItem.SelectionItem
            text: viewAdapter.systemDateFormat
            onTriggered: selectionDialog.open({ "dialogId": "DATE_FORMAT", "titleText": qsTr("Set date format"),
                                                "value": viewAdapter.systemDateFormat,
                                                "selectionModel": page.dateFormatItems })
        },
        ModelItem {
            id: timeRow
            caption: qsTr("Time")
            iconFile: "icon_circle_26x26.png"
            iconText: "T"
            type: ModelItem.EditItem
            onTriggered: page.openPage("home.devicesettings.datetimesettings.timesettings",
                                                    "qrc:/TimeSettingsPage.qml")
        },
        ModelItem {
            caption: qsTr("Time Format")
            iconFile: "icon_circle_26x26.png"
            iconText: "TF"
            type: ModelItem.SelectionItem
            text: Utilities.textFromValues(viewAdapter.systemTimeFormat, page.timeFormatItems)
            onTriggered: selectionDialog.open({ "dialogId": "TIME_FORMAT", "titleText": qsTr("Set time format"),
                                                "value": viewAdapter.systemTimeFormat,
                                                "selectionModel": page.timeFormatItems })
        }
    ]

    function refresh() {
        dateRow.text = viewAdapter.currentFormattedDate
        timeRow.text = viewAdapter.currentFormattedTime
    }
    onUpdateResultData: refresh()
    Component.onCompleted: refresh()

    dialogs: [
        SingleSelectionInputDialog {
            id: selectionDialog
            onAccepted: {
                if (dialogId === "DATE_FORMAT")
                    viewAdapter.systemDateFormat = newValue
                else if (dialogId === "TIME_FORMAT")
                    viewAdapter.systemTimeFormat = newValue
                page.refresh()
            }
        }
    ]

    ListViewControl {
        id: list
        anchors.fill: parent
        model: page.rows
        delegate: ModelItemDelegate { }
    }
}
