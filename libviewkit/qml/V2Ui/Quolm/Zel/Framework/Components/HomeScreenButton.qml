import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

AbstractButton {
    id: root
    property bool isLoading: false
    width: 86
    height: 86
    Item {
        id: iconArea
        y: 6
        width: 52; height: 52
        anchors.horizontalCenter: parent.horizontalCenter
        Image {
            anchors.fill: parent
            source: root.iconFile === "" ? ""
                  : (root.isDisabled ? root.style.iconPathDisabled
                     : root.pressed ? root.style.iconPathPressed
                     : root.activeFocus ? root.style.iconPathHighlighted : root.style.iconPathNormal) + root.iconFile
        }
        AppLoadingSpinner {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            visible: root.isLoading
        }
    }
    Text {
        width: parent.width
        height: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: root.text
        font.pixelSize: root.style.fontPixelSizeS
        color: root.isDisabled ? root.style.primaryTextColorDisabled
             : root.activeFocus ? root.style.primaryTextColorHighlighted : root.style.primaryTextColor
    }
}
