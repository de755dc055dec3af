import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// Hours, minutes, seconds (and AM/PM in the 12-hour format) of the instrument's clock.
Page {
    id: page
    pageId: "home.devicesettings.datetimesettings.timesettings"
    titleText: qsTr("Device Settings") + ApplicationWindow.statusBar.titleSeparator + qsTr("Time")
    titleIconFile: "icon_configuration_15x15.png"
    defaultFocusItem: hoursButton

    property int hours: 0
    property int minutes: 0
    property int seconds: 0
    property string period: ""
    readonly property bool twelveHours: viewAdapter.systemTimeFormat === "12H"
    property alias inputDialog: inputDialog
    property alias selectionDialog: selectionDialog

    property list<ModelItem> periodItems: [
        ModelItem { value: "AM"; text: "AM" },
        ModelItem { value: "PM"; text: "PM" }
    ]

    function refresh() {
        var h = viewAdapter.systemTimeHours
        hours = twelveHours && h > 12 ? h - 12 : h
        minutes = viewAdapter.systemTimeMinutes
        period = viewAdapter.systemTimePeriod
        seconds = viewAdapter.systemTimeSeconds
    }
    // The hour of the 24-hour clock for the page's values.
    function clockHours() {
        var h = hours
        if (twelveHours) {
            if (h > 12 && period === "AM")
                h -= 12
            else if (h < 12 && period === "PM")
                h += 12
        }
        return h
    }
    function send() {
        viewAdapter.setSystemTime(clockHours(), minutes, seconds)
    }
    function edit(dialogId, title, hint, value) {
        inputDialog.open({ "dialogId": dialogId, "titleText": title, "inputHint": hint, "inputText": String(value) })
    }
    onUpdateResultData: refresh()
    Component.onCompleted: refresh()

    dialogs: [
        AlphanumericInputDialog {
            id: inputDialog
            onAccepted: {
                var value = parseInt(newValue, 10)
                if (isNaN(value))
                    return
                if (dialogId === "SET_HOURS")
                    page.hours = value
                else if (dialogId === "SET_MINUTES")
                    page.minutes = value
                else if (dialogId === "SET_SECONDS")
                    page.seconds = value
                page.send()
            }
        },
        SingleSelectionInputDialog {
            id: selectionDialog
            onAccepted: {
                page.period = newValue
                page.send()
            }
        }
    ]

    Row {
        anchors.centerIn: parent
        spacing: 10
        EditButton {
            id: hoursButton
            objectName: "hoursButton"
            caption: qsTr("Hours")
            value: page.hours
            KeyNavigation.left: okButton
            KeyNavigation.right: minutesButton
            KeyNavigation.down: okButton
            onClicked: page.edit("SET_HOURS", qsTr("Enter hours"), qsTr("Type in hours"), page.hours)
        }
        EditButton {
            id: minutesButton
            objectName: "minutesButton"
            caption: qsTr("Minutes")
            value: page.minutes
            KeyNavigation.left: hoursButton
            KeyNavigation.right: secondsButton
            KeyNavigation.down: okButton
            onClicked: page.edit("SET_MINUTES", qsTr("Enter minutes"), qsTr("Type in minutes"), page.minutes)
        }
        EditButton {
            id: secondsButton
            objectName: "secondsButton"
            caption: qsTr("Seconds")
            value: page.seconds
            KeyNavigation.left: minutesButton
            KeyNavigation.right: page.twelveHours ? periodButton : okButton
            KeyNavigation.down: okButton
            onClicked: page.edit("SET_SECONDS", qsTr("Enter seconds"), qsTr("Type in seconds"), page.seconds)
        }
        EditButton {
            id: periodButton
            objectName: "periodButton"
            visible: page.twelveHours
            caption: qsTr("Period")
            value: page.period
            KeyNavigation.left: secondsButton
            KeyNavigation.down: okButton
            onClicked: selectionDialog.open({ "dialogId": "SET_TIME_PERIOD", "titleText": qsTr("Set time period"),
                                              "value": page.period, "selectionModel": page.periodItems })
        }
    }
    PushButton {
        id: okButton
        objectName: "okButton"
        width: 80
        height: 40
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 6
        text: qsTr("OK")
        KeyNavigation.left: page.twelveHours ? periodButton : secondsButton
        KeyNavigation.right: hoursButton
        KeyNavigation.up: hoursButton
        onClicked: ApplicationWindow.popPage(page.pageId)
    }
}
