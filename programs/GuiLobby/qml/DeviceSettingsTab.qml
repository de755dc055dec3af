import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The settings tiles, each opening its settings page.
FocusScope {
    id: settingsTab

    ListModel {
        id: settingsButtons
        ListElement { buttonId: "wifiButton"; iconFile: "icon_wifi_52x52.png"; name: "WiFi"; pageId: "home.wifisettings"; source: "qrc:/WifiSettingsPage.qml" }
        ListElement { buttonId: "bluetoothButton"; iconFile: "icon_bluetooth_52x52.png"; name: "Bluetooth"; pageId: "home.bluetoothsettings"; source: "qrc:/BluetoothSettingsPage.qml" }
        ListElement { buttonId: "displayBrightnessButton"; iconFile: "icon_display-brightness_52x52.png"; name: "Brightness"; pageId: "home.brightnesssetting"; source: "qrc:/BrightnessSettingPage.qml" }
        ListElement { buttonId: "helpButton"; iconFile: "icon_help_52x52.png"; name: "Help"; pageId: "home.help"; source: "qrc:/HelpPage.qml" }
        ListElement { buttonId: "moreSettingsButton"; iconFile: "icon_more-settings_52x52.png"; name: "More"; pageId: "home.devicesettings"; source: "qrc:/DeviceSettingsPage.qml" }
    }

    GridViewControl {
        id: grid
        objectName: "settingsGrid"
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.topMargin: 12
        cellWidth: 90
        cellHeight: 100
        focus: true
        model: settingsButtons
        delegate: HomeScreenButton {
            objectName: model.buttonId
            iconFile: model.iconFile
            text: qsTranslate("DeviceSettingsTab", model.name)
            focus: GridView.isCurrentItem
            onClicked: ApplicationWindow.pushPage(model.pageId, model.source)
        }
    }
}
