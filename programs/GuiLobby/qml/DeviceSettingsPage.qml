import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import "qrc:/V2Ui/Quolm/Zel/Framework/Components/Js/Utilities.js" as Utilities

// Auto off, screen off, language, date and time, Ethernet, touch-screen calibration and the
// factory reset of the instrument.
Page {
    id: page
    pageId: "home.devicesettings"
    titleText: qsTr("Device Settings")
    titleIconFile: "icon_configuration_15x15.png"
    defaultFocusItem: list

    // Pages are pushed through the page's own window (model and menu items are no items of it).
    function openPage(pageId, source, properties) {
        ApplicationWindow.pushPage(pageId, source, properties === undefined ? {} : properties)
    }

    property alias list: list
    property alias selectionDialog: selectionDialog
    property alias alertDialog: alertDialog
    // The language chosen in the dialog, written only when the reboot is confirmed.
    property int chosenLanguage: -1

    property list<ModelItem> autoOffItems: [
        ModelItem { value: 0; text: qsTr("5 minutes") },
        ModelItem { value: 1; text: qsTr("10 minutes") },
        ModelItem { value: 2; text: qsTr("20 minutes") },
        ModelItem { value: 3; text: qsTr("30 minutes") },
        ModelItem { value: 4; text: qsTr("Never") }
    ]
    property list<ModelItem> displayOffItems: [
        ModelItem { value: 0; text: qsTr("15 seconds") },
        ModelItem { value: 1; text: qsTr("30 seconds") },
        ModelItem { value: 2; text: qsTr("1 minute") },
        ModelItem { value: 3; text: qsTr("2 minutes") },
        ModelItem { value: 4; text: qsTr("10 minutes") },
        ModelItem { value: 5; text: qsTr("Never") }
    ]
    // Index 6 of the setting (traditional Chinese) is not offered.
    property list<ModelItem> languageItems: [
        ModelItem { value: 0; text: "English" },
        ModelItem { value: 1; text: "Deutsch" },
        ModelItem { value: 2; text: "Français" },
        ModelItem { value: 3; text: "Español" },
        ModelItem { value: 4; text: "Türk" },
        ModelItem { value: 5; text: "中文（简体）" },
        ModelItem { value: 7; text: "日本語" },
        ModelItem { value: 8; text: "Português" },
        ModelItem { value: 9; text: "Italiano" }
    ]

    property list<ModelItem> rows: [
        ModelItem {
            id: autoOffRow
            caption: qsTr("Auto Off")
            iconFile: "icon_auto-off_24x24.png"
            type: ModelItem.SelectionItem
            text: Utilities.textFromValues(viewAdapter.autoOffInterval, page.autoOffItems)
            onTriggered: page.openSelection("AUTO_OFF_INTERVAL", qsTr("Set auto-off interval"),
                                            viewAdapter.autoOffInterval, page.autoOffItems)
        },
        ModelItem {
            id: displayOffRow
            caption: qsTr("Screen Off")
            iconFile: "icon_display-off_24x24.png"
            type: ModelItem.SelectionItem
            text: Utilities.textFromValues(viewAdapter.displayOffInterval, page.displayOffItems)
            onTriggered: page.openSelection("DISPLAY_OFF_INTERVAL", qsTr("Set display-off interval"),
                                            viewAdapter.displayOffInterval, page.displayOffItems)
        },
        ModelItem {
            id: languageRow
            caption: qsTr("Language")
            iconFile: "icon_language_24x24.png"
            type: ModelItem.SelectionItem
            text: Utilities.textFromValues(viewAdapter.language, page.languageItems)
            onTriggered: page.openSelection("LANGUAGE", qsTr("Set language"), viewAdapter.language,
                                            page.languageItems)
        },
        ModelItem {
            id: dateTimeRow
            caption: qsTr("Date / Time")
            iconFile: "icon_date-time_24x24.png"
            type: ModelItem.DetailItem
            onTriggered: page.openPage("home.devicesettings.datetimesettings",
                                                    "qrc:/DateTimeSettingsPage.qml")
        },
        ModelItem {
            id: ethernetRow
            caption: qsTr("Ethernet")
            iconFile: "icon_ethernet_24x24.png"
            type: ModelItem.DetailItem
            text: viewAdapter.ethernetMode === "DHCP" ? viewAdapter.ethernetDynamicIpAddress + " (DHCP)"
                                                      : viewAdapter.ethernetStaticIpAddress + " (Static)"
            onTriggered: page.openPage("home.devicesettings.ethernetsettings",
                                                    "qrc:/EthernetSettingsPage.qml")
        },
        ModelItem {
            caption: qsTr("Touchscreen calibration")
            iconFile: "icon_touchscreen-calibration_24x24.png"
            type: ModelItem.ActionItem
            text: qsTr("Recalibrates touch-screen")
            onTriggered: alertDialog.open({ "dialogId": "TOUCH_CALIBRATION",
                "messageText": qsTr("Touch Screen Calibration"),
                "descriptionText": qsTr("If you press YES a touch-screen calibration screen is shown. Use a stylus to touch on each of the 5 crosshairs. After that the instrument will reboot.<strong>Do you want to proceed?</strong>") })
        },
        ModelItem {
            caption: qsTr("Set to default")
            iconFile: "icon_factory-reset_24x24.png"
            type: ModelItem.ActionItem
            text: qsTr("Resets settings")
            onTriggered: alertDialog.open({ "dialogId": "RESET_SETTINGS",
                "messageText": qsTr("Reset settings?"),
                "descriptionText": qsTr("If you press YES all settings will be set to default values.<br>"
                                        + "The workflow tasks, cable sets, label lists and test profiles are deleted; "
                                        + "projects keep their stored results.<br><br><strong>Do you want to proceed?</strong>") })
        }
    ]

    function openSelection(dialogId, title, value, model) {
        selectionDialog.open({ "dialogId": dialogId, "titleText": title, "value": value, "selectionModel": model })
    }

    function refreshDateTime() {
        dateTimeRow.text = viewAdapter.currentFormattedTime + ", " + viewAdapter.currentFormattedDate
    }
    onUpdateResultData: refreshDateTime()
    Component.onCompleted: refreshDateTime()

    dialogs: [
        SingleSelectionInputDialog {
            id: selectionDialog
            onAccepted: {
                if (dialogId === "AUTO_OFF_INTERVAL") {
                    viewAdapter.autoOffInterval = newValue
                } else if (dialogId === "DISPLAY_OFF_INTERVAL") {
                    viewAdapter.displayOffInterval = newValue
                } else if (dialogId === "LANGUAGE") {
                    // Close first so that the confirmation keeps the focus.
                    page.chosenLanguage = newValue
                    selectionDialog.close()
                    alertDialog.open({ "dialogId": "LANGUAGE", "messageText": qsTr("Reboot instrument?"),
                        "descriptionText": qsTr("For the language change to take effect the instrument has to be restarted.<br><br><strong>Do you want to proceed?</strong>") })
                }
            }
        },
        AlertDialog {
            id: alertDialog
            acceptButtonText: qsTr("Yes")
            rejectButtonText: qsTr("No")
            onAccepted: {
                if (dialogId === "TOUCH_CALIBRATION") {
                    viewAdapter.calibrateTouchscreen()
                } else if (dialogId === "RESET_SETTINGS") {
                    viewAdapter.resetSettings()
                } else if (dialogId === "LANGUAGE") {
                    viewAdapter.language = page.chosenLanguage
                    viewAdapter.reboot()
                }
            }
        }
    ]

    ListViewControl {
        id: list
        objectName: "deviceSettingsList"
        anchors.fill: parent
        model: page.rows
        delegate: ModelItemDelegate { }
    }
}
