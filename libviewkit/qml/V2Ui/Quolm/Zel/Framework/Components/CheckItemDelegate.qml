import QtQuick 2.15

ItemDelegate {
    property bool isSelected: false
    actionIconFile: isSelected ? "icon_checkbox-on_36x36.png" : "icon_checkbox-off_36x36.png"
}
