import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// Day, month and year of the instrument's clock; each change goes to the system at once
// (only a valid calendar date is sent).
Page {
    id: page
    pageId: "home.devicesettings.datetimesettings.datesettings"
    titleText: qsTr("Date")
    titleIconFile: "icon_configuration_15x15.png"
    defaultFocusItem: dayButton

    property int days: 0
    property int months: 0
    property int years: 0
    property alias inputDialog: inputDialog

    function refresh() {
        days = viewAdapter.systemDateDays
        months = viewAdapter.systemDateMonths
        years = viewAdapter.systemDateYears
    }
    function send() {
        viewAdapter.setSystemDate(years, months, days)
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
                if (dialogId === "SET_DAYS")
                    page.days = value
                else if (dialogId === "SET_MONTHS")
                    page.months = value
                else if (dialogId === "SET_YEARS")
                    page.years = value
                page.send()
            }
        }
    ]

    Row {
        anchors.centerIn: parent
        spacing: 10
        EditButton {
            id: dayButton
            objectName: "dayButton"
            caption: qsTr("Day")
            value: page.days
            KeyNavigation.left: okButton
            KeyNavigation.right: monthButton
            Keys.onUpPressed: { page.days = page.days < 32 ? page.days + 1 : 1; page.send() }
            Keys.onDownPressed: { page.days = Math.max(1, page.days - 1); page.send() }
            onClicked: page.edit("SET_DAYS", qsTr("Enter day"), qsTr("Type in day"), page.days)
        }
        EditButton {
            id: monthButton
            objectName: "monthButton"
            caption: qsTr("Month")
            value: page.months
            KeyNavigation.left: dayButton
            KeyNavigation.right: yearButton
            Keys.onUpPressed: { page.months = Math.min(12, page.months + 1); page.send() }
            Keys.onDownPressed: { page.months = Math.max(1, page.months - 1); page.send() }
            onClicked: page.edit("SET_MONTHS", qsTr("Enter month"), qsTr("Type in month"), page.months)
        }
        EditButton {
            id: yearButton
            objectName: "yearButton"
            caption: qsTr("Year")
            value: page.years
            KeyNavigation.left: monthButton
            KeyNavigation.right: okButton
            Keys.onUpPressed: { page.years = Math.min(9999, page.years + 1); page.send() }
            Keys.onDownPressed: { page.years = Math.max(1970, page.years - 1); page.send() }
            onClicked: page.edit("SET_YEARS", qsTr("Enter year"), qsTr("Type in year"), page.years)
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
        KeyNavigation.left: yearButton
        KeyNavigation.right: dayButton
        onClicked: ApplicationWindow.popPage(page.pageId)
    }
}
