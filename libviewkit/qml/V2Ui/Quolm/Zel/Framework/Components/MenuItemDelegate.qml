import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// One button of the on-screen menu rows, bound to a menu item.
AbstractItemDelegate {
    id: root
    property QtObject menuItem: null
    text: menuItem ? menuItem.text : ""
    iconFile: menuItem ? menuItem.iconFile : ""
    isDisabled: menuItem ? menuItem.disabled : false
    isHighlighted: menuItem ? menuItem.isCurrentItem : false
    activeFocusOnClick: false
    onClicked: if (menuItem) menuItem.trigger()

    background: Rectangle {
        color: root.pressed ? root.style.menuButtonBackgroundPressed
             : root.isHighlighted ? root.style.menuButtonBackgroundFocused : root.style.menuButtonBackgroundNormal
    }
    Image {
        y: 5
        anchors.horizontalCenter: parent.horizontalCenter
        source: root.iconFile === "" ? ""
              : (root.isDisabled ? root.style.iconPathDisabled
                 : root.isHighlighted ? root.style.iconPathHighlighted : root.style.iconPathNormal) + root.iconFile
    }
    Text {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.text
        font.pixelSize: root.style.fontPixelSizeM
        color: root.isDisabled ? root.style.menuButtonForegroundDisabled
             : root.isHighlighted ? root.style.menuButtonForegroundFocused : root.style.menuButtonForegroundNormal
    }
}
