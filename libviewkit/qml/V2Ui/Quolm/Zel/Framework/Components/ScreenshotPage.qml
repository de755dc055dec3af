import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// Saving the screenshot just taken to a USB stick (pushed by the window with the id "screenshot").
Page {
    id: root
    property var adapter: typeof viewAdapter !== "undefined" ? viewAdapter : null
    readonly property bool usb1: adapter ? !!adapter.isUsbMemoryDevice1Available : false
    readonly property bool usb2: adapter ? !!adapter.isUsbMemoryDevice2Available : false
    readonly property string device: adapter && adapter.screenshotUsbMemoryDevice ? adapter.screenshotUsbMemoryDevice : "USB1"
    readonly property bool numbering: adapter ? !!adapter.screenshotAutoIncrementNumberEnabled : false
    readonly property string fileName: (adapter && adapter.screenshotFileName ? adapter.screenshotFileName : "")
                                       + (numbering ? " " + (adapter ? adapter.screenshotAutoIncrementNumber : "") : "")
    readonly property bool deviceAttached: device === "USB1" ? usb1 : usb2
    titleText: qsTr("Save New Screenshot")
    titleIconFile: "icon_configuration_15x15.png"
    defaultFocusItem: saveButton
    background: Rectangle { color: root.style.colorPurpleDark; opacity: 0; NumberAnimation on opacity { to: 0.80; duration: 300 } }

    function chooseAttached() {
        if (!adapter)
            return
        if (device === "USB1" && !usb1 && usb2)
            adapter.screenshotUsbMemoryDevice = "USB2"
        else if (device === "USB2" && !usb2 && usb1)
            adapter.screenshotUsbMemoryDevice = "USB1"
    }
    onUsb1Changed: chooseAttached()
    onUsb2Changed: chooseAttached()
    Component.onCompleted: chooseAttached()

    function errorText(code) {
        return code === "-220" ? qsTr("Invalid file name.") : code === "-221" ? qsTr("File already exists.")
             : code === "-290" ? qsTr("No USB memory attached.") : "Unknown error."
    }
    function save() {
        if (!adapter)
            return
        var result = adapter.exportScreenshot(device, fileName)
        var popup = ApplicationWindow.notificationPopup
        if (result === "") {
            if (popup)
                popup.show(qsTr("Saved screenshot ") + fileName + qsTr(" to ") + device, root.style.colorGreenMedium, 0)
            closeTimer.start()
        } else if (popup) {
            popup.show(qsTr("Couldn't save screenshot! ") + "<br><b>" + errorText(result) + "</b>", root.style.colorRedMedium, 2000)
        }
    }
    Timer {
        id: closeTimer
        interval: 2000
        onTriggered: {
            if (root.numbering && root.adapter)
                root.adapter.screenshotAutoIncrementNumber = root.adapter.screenshotAutoIncrementNumber + 1
            if (ApplicationWindow.notificationPopup)
                ApplicationWindow.notificationPopup.hide()
            ApplicationWindow.popPage("screenshot")
        }
    }
    Keys.onPressed: if (event.key === Qt.Key_S || event.key === Qt.Key_F5 || event.key === Qt.Key_F6) event.accepted = true
    Keys.onReleased: if (event.key === Qt.Key_S || event.key === Qt.Key_F5 || event.key === Qt.Key_F6) event.accepted = true

    property list<QtObject> rows: [
        ModelItem { text: root.fileName; caption: qsTr("File Name"); type: ModelItem.EditItem
                    onTriggered: fileDialog.open({ "dialogId": "FILE_NAME", "titleText": qsTr("Edit file name"),
                                                   "inputHint": qsTr("Please enter a file name."),
                                                   "inputText": root.adapter ? root.adapter.screenshotFileName : "" }) },
        ModelItem { caption: qsTr("Add Auto-Increment Number"); type: ModelItem.SwitchItem; value: root.numbering
                    onTriggered: if (root.adapter) root.adapter.screenshotAutoIncrementNumberEnabled = !root.numbering },
        ModelItem { caption: qsTr("Auto-Increment Number"); type: ModelItem.EditItem; disabled: !root.numbering
                    text: root.adapter ? "" + root.adapter.screenshotAutoIncrementNumber : ""
                    onTriggered: fileDialog.open({ "dialogId": "AUTO_INCREMENT_NUMBER", "titleText": qsTr("Edit auto-increment number"),
                                                   "inputHint": qsTr("Please enter a number greater than 0."),
                                                   "inputText": text }) }
    ]
    dialogs: [
        AlphanumericInputDialog {
            id: fileDialog
            onAccepted: {
                if (!root.adapter)
                    return
                if (dialogId === "FILE_NAME")
                    root.adapter.screenshotFileName = newValue
                else
                    root.adapter.screenshotAutoIncrementNumber = parseInt(newValue)
            }
        }
    ]
    Rectangle {
        anchors.fill: parent
        anchors.margins: 12
        radius: 8
        color: root.style.pageBackgroundColor
        ListViewControl {
            id: list
            width: parent.width
            height: parent.height - 52
            model: root.rows
            delegate: ModelItemDelegate { }
            KeyNavigation.down: saveButton
        }
        Row {
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 4
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4
            PushButton { id: usb1Button; text: "USB1"; isDisabled: !root.usb1; flat: true
                         iconFile: root.device === "USB1" && root.usb1 ? "icon_usb-stick_9x15.png" : "icon_usb-stick-not-attached_9x15.png"
                         onClicked: if (root.adapter) root.adapter.screenshotUsbMemoryDevice = "USB1"; KeyNavigation.right: usb2Button }
            PushButton { id: usb2Button; text: "USB2"; isDisabled: !root.usb2; flat: true
                         iconFile: root.device === "USB2" && root.usb2 ? "icon_usb-stick_9x15.png" : "icon_usb-stick-not-attached_9x15.png"
                         onClicked: if (root.adapter) root.adapter.screenshotUsbMemoryDevice = "USB2"; KeyNavigation.right: cancelButton }
            PushButton { id: cancelButton; text: qsTr("Cancel"); flat: true; onClicked: ApplicationWindow.popPage("screenshot")
                         KeyNavigation.right: saveButton }
            PushButton { id: saveButton; text: qsTr("Save"); isDisabled: !root.deviceAttached; onClicked: root.save()
                         KeyNavigation.up: list }
        }
    }
}
