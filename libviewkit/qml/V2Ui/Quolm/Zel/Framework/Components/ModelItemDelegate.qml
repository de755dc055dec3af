import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// A row whose action icon follows the item type and that triggers the item.
ItemDelegate {
    id: root
    property bool triggerOnSelectedClicked: false
    readonly property int itemType: modelItem && modelItem.type !== undefined ? modelItem.type : ModelItem.ActionItem
    readonly property bool switchOn: modelItem ? modelItem.value === true : false
    actionIconFile: itemType === ModelItem.ActionItem ? "icon_item-right_36x36.png"
                  : itemType === ModelItem.DetailItem ? "icon_caret-right_36x36.png"
                  : itemType === ModelItem.EditItem ? "icon_edit_36x36.png"
                  : itemType === ModelItem.SelectionItem ? "icon_item-down_36x36.png"
                  : itemType === ModelItem.SwitchItem ? (switchOn ? "icon_switch-on_36x36.png" : "icon_switch-off_36x36.png")
                  : ""
    text: itemType === ModelItem.SwitchItem ? (switchOn ? "ON" : "OFF")
        : (modelItem && modelItem.text !== undefined ? modelItem.text : "")
    onSelected: if (!triggerOnSelectedClicked && modelItem) modelItem.trigger()
    onSelectedClicked: if (modelItem) modelItem.trigger()
}
