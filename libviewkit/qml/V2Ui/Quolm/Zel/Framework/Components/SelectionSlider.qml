import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// An inline selector over model items: collapsed it shows the chosen option, expanded all of them
// in 42-pixel cells 4 pixels apart.
AbstractUiItem {
    id: root
    property var model: []
    property var value
    property bool expanded: false
    readonly property int count: model ? model.length : 0
    signal selected(var newValue)
    function textOf(v) {
        for (var i = 0; i < count; ++i)
            if (model[i].value === v)
                return model[i].text
        return ""
    }
    height: 42
    width: expanded ? Math.max(42, count * 46 - 4) : 42
    Behavior on width { NumberAnimation { duration: 200 } }
    Row {
        spacing: 4
        visible: root.expanded
        Repeater {
            model: root.expanded ? root.model : []
            Rectangle {
                width: 42; height: 42; radius: 4
                color: modelData.value === root.value ? root.style.colorBlueMedium : root.style.buttonBackgroundNormal
                Text { anchors.centerIn: parent; text: modelData.text; color: root.style.colorWhite; font.pixelSize: root.style.fontPixelSizeM }
                MouseArea { anchors.fill: parent; onClicked: { root.expanded = false; root.selected(modelData.value) } }
            }
        }
    }
    Rectangle {
        visible: !root.expanded
        width: 42; height: 42; radius: 4
        color: root.style.colorBlueMedium
        Text { anchors.centerIn: parent; text: root.textOf(root.value); color: root.style.colorWhite; font.pixelSize: root.style.fontPixelSizeM }
        MouseArea { anchors.fill: parent; onClicked: root.expanded = true }
    }
}
