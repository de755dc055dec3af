import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The four minimum powers of the configuration being edited, one per wavelength of the table.
Page {
    id: page
    pageId: "main.testconfigurationlist.testconfigurationediting.testlimitediting"
    titleIconFile: "icon_configuration_15x15.png"
    titleText: qsTr("Test Limit")
    defaultFocusItem: list

    readonly property var configuration: viewAdapter.selectedTestConfiguration
    readonly property var wavelengths: viewAdapter.wavelengthListModel

    property alias list: list
    property alias inputDialog: inputDialog

    function limit(n) { return configuration["powerLimitWlen" + n] }
    function wavelengthText(n) {
        var item = wavelengths && n <= wavelengths.length ? wavelengths[n - 1] : null
        return item ? item.text : "--"
    }
    function notify(text) {
        if (ApplicationWindow.notificationPopup)
            ApplicationWindow.notificationPopup.show(text, page.style.colorRedMedium, 3000)
    }
    // A limit is a finite number within the bounds the process gives for it; else nothing is written.
    function setLimit(n, text) {
        var value = limit(n)
        var trimmed = String(text).trim()
        var number = Number(trimmed)
        var low = value.minValue
        var high = value.maxValue
        if (trimmed === "" || !isFinite(number) || (low < high && (number < low || number > high))) {
            notify(low < high ? qsTr("Invalid power limit. Please enter a number from %1 to %2 dBm.").arg(low).arg(high)
                              : qsTr("Invalid power limit. Please enter a number."))
            return false
        }
        value.value = number
        return true
    }

    Instantiator {
        id: items
        model: 4
        ModelItem {
            caption: qsTr("Minimum Power @ ") + page.wavelengthText(index + 1) + "nm"
            iconFile: "icon_circle_26x26.png"
            iconText: "PW" + (index + 1)
            type: ModelItem.EditItem
            text: page.limit(index + 1).value.toFixed(1) + " dBm"
            onTriggered: inputDialog.open({ "dialogId": "LIMIT" + (index + 1), "titleText": qsTr("Set power limit."),
                                            "inputHint": qsTr("Please enter minimum power required."),
                                            "inputText": page.limit(index + 1).value.toFixed(1) })
        }
    }

    dialogs: [
        AlphanumericInputDialog {
            id: inputDialog
            onAccepted: {
                var n = parseInt(dialogId.replace("LIMIT", ""), 10)
                if (n >= 1 && n <= 4)
                    page.setLimit(n, newValue)
            }
        }
    ]

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }

    ListViewControl {
        id: list
        objectName: "limitList"
        anchors.fill: parent
        model: items.count === 4 ? [items.objectAt(0), items.objectAt(1), items.objectAt(2), items.objectAt(3)] : []
        delegate: ModelItemDelegate { modelItem: modelData }
    }
}
