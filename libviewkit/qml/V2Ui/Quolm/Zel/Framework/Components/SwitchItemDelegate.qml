import QtQuick 2.15

ItemDelegate {
    property bool isOn: false
    actionIconFile: isOn ? "icon_switch-on_36x36.png" : "icon_switch-off_36x36.png"
}
