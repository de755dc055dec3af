import QtQuick 2.15

ItemDelegate {
    property bool isSelected: false
    property var value: modelItem ? modelItem.value : undefined
    actionIconFile: isSelected ? "icon_radio-on_36x36.png" : "icon_radio-off_36x36.png"
}
